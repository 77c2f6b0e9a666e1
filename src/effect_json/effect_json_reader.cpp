/*
 * Turns JSON text into an effect document and gives each problem a line and column where a place
 * is known. The text is parsed for its values and scanned a second time for the offsets of its
 * keys, and the two are joined through the key paths. Text that does not parse returns early,
 * before the document is touched.
 */
#include "effect_json/effect_json_reader.h"

#include <algorithm>

#include "effect_json/effect_json.h"
#include "effect_json/json_positions.h"

namespace {

JsonProblem At(const std::string& text, std::size_t offset, JsonProblem problem) {
  const TextPlace place = PlaceOf(text, offset);
  problem.line = place.line;
  problem.column = place.column;
  return problem;
}

}  // namespace

std::vector<JsonProblem> ReadEffectJsonProblems(const std::string& text, EffectDocument& document) {
  // The parser takes a zero byte for the end of the text, so whatever follows it would go unread.
  const std::size_t zero = text.find('\0');
  // For "{}" followed by a zero byte the part before it is valid, so the problem is what follows
  // the value (byte 2); for "{" and a zero byte the JSON itself is broken.
  if (zero != std::string::npos) {
    const std::string where = " (byte " + std::to_string(zero) + ")";
    if (EffectJson::accept(text.substr(0, zero)))
      return {At(text, zero, {"top level", "a zero byte after the JSON value" + where})};
    return {At(text, zero, {"", "not valid JSON: a zero byte" + where})};
  }
  EffectJson json;
  try {
    json = EffectJson::parse(text);
  } catch (const EffectJson::parse_error& parseError) {
    // The parser counts bytes from 1 and PlaceOf takes an offset from 0; the test keeps a count of
    // 0 from wrapping around.
    const std::size_t offset = parseError.byte > 0 ? parseError.byte - 1 : 0;
    return {At(text, offset, {"", std::string("not valid JSON: ") + parseError.what()})};
  } catch (const EffectJson::exception& parseError) {  // number overflow (1e400)
    return {{"", std::string("not valid JSON: ") + parseError.what()}};
  }
  const JsonPositions positions = LocateJsonKeys(text);
  std::vector<std::pair<std::size_t, JsonProblem>> placed;
  // The parsed value holds one entry per key, so repeated keys can be found only by the scan of
  // the text.
  for (const auto& [path, offset] : positions.duplicates)
    placed.emplace_back(offset, JsonProblem{path, "duplicate key"});
  for (JsonProblem& problem : EffectProblemsFromJson(json, document)) {
    const std::size_t offset = problem.path == "top level" ? 0 : positions.OffsetOf(problem.path);
    placed.emplace_back(offset, std::move(problem));
  }
  // A stable sort keeps problems at the same offset in the order they were added, duplicates
  // first.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<JsonProblem> problems;
  for (auto& [offset, problem] : placed) problems.push_back(At(text, offset, std::move(problem)));
  return problems;
}

Status ReadEffectJsonText(const std::string& text, EffectDocument& document) {
  const std::vector<JsonProblem> problems = ReadEffectJsonProblems(text, document);
  if (problems.empty()) return Status::Ok();
  return Status::Failure(StatusCode::kInvalid, problems.front().Message());
}
