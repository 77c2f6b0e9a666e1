#include "effect_json/effect_json_reader.h"

#include "effect_json/effect_json.h"
#include "effect_json/json_duplicates.h"
#include "effect_json/json_fields.h"

namespace {

Status Invalid(std::string message) {
  return Status::Failure(StatusCode::kInvalid, std::move(message));
}

}  // namespace

Status ReadEffectJsonText(const std::string& text, EffectDocument& document) {
  // The parser takes a zero byte for the end of the text, so whatever follows it would go unread.
  const std::size_t zero = text.find('\0');
  if (zero != std::string::npos) {
    const std::string where = " (byte " + std::to_string(zero) + ")";
    if (EffectJson::accept(text.substr(0, zero)))
      return Invalid("top level: a zero byte after the JSON value" + where);
    return Invalid("not valid JSON: a zero byte" + where);
  }
  EffectJson json;
  try {
    json = EffectJson::parse(text);
  } catch (const EffectJson::exception& parseError) {  // also number overflow (1e400)
    return Invalid(std::string("not valid JSON: ") + parseError.what());
  }
  const std::string duplicate = FirstDuplicateKey(text);
  if (!duplicate.empty()) return Invalid(duplicate + ": duplicate key");
  return EffectFromJson(json, document);
}
