/*
 * Moves fields between JSON and plain values by dotted name, gathering problems instead of
 * stopping at the first. JsonFieldWriter makes the nested objects a name calls for.
 * JsonFieldReader looks a name up, checks its type and range, and leaves the caller's value alone
 * when the key is absent. Lookups also record the name as known, present or not, and
 * CheckKnownKeys later reports the keys that no lookup asked for. It must run after all fields
 * have been read, or it would call the rest unknown.
 */
#include "effect_json/json_fields.h"

#include <cstdio>
#include <limits>

#include "effect_json/field_notes.h"

namespace {

// Splits "a.b.c" at its first dot: returns "a" and leaves "b.c" in `rest` ("" when none).
std::string_view FirstSegment(std::string_view name, std::string_view& rest) {
  // `name` is a copy of the view, so callers may pass the same variable as both arguments, as the
  // loops below do with `rest`.
  std::size_t dot = name.find('.');
  rest = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  return name.substr(0, dot);
}

std::string JoinPath(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string CodePointText(uint32_t codePoint) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
  return text;
}

bool IsSwitch(std::string_view name) {
  const FieldNote* note = FindFieldNote(name);
  return note != nullptr && (note->flags & FieldNote::kSwitch) != 0;
}

// `path` names the keys in messages, `knownPath` is what they were recorded under.
void CheckKeysUnder(const EffectJson& json, const std::string& path, const std::string& knownPath,
                    KnownKeys& known) {
  if (json.is_array()) {
    // In a shared array, entry 3 of "items" is named "items[3]" in messages but looked up as
    // "items[]", the one path under which its fields were recorded.
    const bool shared = known.sharedArrays.count(knownPath) != 0;
    for (std::size_t i = 0; i < json.size(); ++i) {
      const std::string index = "[" + std::to_string(i) + "]";
      CheckKeysUnder(json[i], path + index, knownPath + (shared ? "[]" : index), known);
    }
    return;
  }
  if (!json.is_object()) return;
  for (const auto& [key, value] : json.items()) {
    std::string keyKnownPath = JoinPath(knownPath, key);
    // A key holding "." or "[" would look like a path of nested keys; none is a field name.
    bool plain = key.find_first_of(".[") == std::string::npos;
    // Without the test for a plain key, a top-level key spelled "a.b" would match the path
    // recorded for b inside a. An unknown key is reported once and its contents are not searched.
    if (!plain || known.paths.count(keyKnownPath) == 0) {
      known.problems.push_back({JoinPath(path, key), "unknown key"});
      continue;
    }
    if (known.unread.count(keyKnownPath) == 0)
      CheckKeysUnder(value, JoinPath(path, key), keyKnownPath, known);
  }
}

}  // namespace

std::string JsonProblem::Message() const { return path.empty() ? problem : path + ": " + problem; }

std::string JsonProblem::Text() const {
  if (line == 0) return Message();
  return std::to_string(line) + ":" + std::to_string(column) + ": " + Message();
}

EffectJson& JsonFieldWriter::Slot(std::string_view name) {
  EffectJson* node = &object_;
  std::string_view rest;
  for (std::string_view key = FirstSegment(name, rest);; key = FirstSegment(rest, rest)) {
    // Indexing creates a missing key and turns a null node into an object, so "domain.minX" makes
    // "domain" on first use and "domain.maxX" then reuses it.
    node = &(*node)[std::string(key)];
    if (rest.empty()) return *node;
  }
}

std::string JsonFieldReader::PathOf(std::string_view name) const { return JoinPath(path_, name); }

void JsonFieldReader::Fail(std::string_view name, const std::string& problem) {
  known_.problems.push_back({PathOf(name), problem});
}

void JsonFieldReader::Record(const std::string& knownPath, bool unread) {
  if (!record_) return;
  known_.paths.insert(knownPath);
  if (unread) known_.unread.insert(knownPath);
}

const EffectJson* JsonFieldReader::Find(std::string_view name) {
  // Every step of the name is known, present or not: the entries of a shared array are recorded
  // from the first entry alone, which may lack keys that later entries have.
  if (record_) {
    // For "a.b.c" this records "a" and "a.b", and the full name is added after the loop.
    // CheckKeysUnder tests every level on its way down, so a parent left out here would be
    // reported as unknown.
    for (std::size_t dot = name.find('.'); dot != std::string_view::npos;
         dot = name.find('.', dot + 1)) {
      Record(JoinPath(knownPath_, name.substr(0, dot)));
    }
    Record(JoinPath(knownPath_, name));
  }
  const EffectJson* node = &object_;
  std::string_view rest;
  std::size_t segmentEnd = 0;
  for (std::string_view key = FirstSegment(name, rest);; key = FirstSegment(rest, rest)) {
    segmentEnd += key.size();
    ++segmentEnd;  // the dot
    auto found = node->find(std::string(key));
    if (found == node->end()) return nullptr;
    node = &*found;
    if (rest.empty()) return node;
    if (!node->is_object()) {
      // segmentEnd stands one past the dot after the segment just read. If cosineCentre in
      // "modulation.cosineCentre.x" holds a number, it is 11 + 13 = 24, and the first 23
      // characters name the key at fault.
      known_.problems.push_back(
          {JoinPath(path_, name.substr(0, segmentEnd - 1)), "expected an object"});
      return nullptr;
    }
  }
}

template <typename Integer>
void JsonFieldReader::ReadInteger(std::string_view name, Integer& value) {
  const EffectJson* json = Find(name);
  if (json == nullptr) return;
  if (json->is_boolean() && IsSwitch(name)) {
    value = json->get<bool>() ? 1 : 0;
    return;
  }
  constexpr int64_t kMin = std::numeric_limits<Integer>::min();
  constexpr int64_t kMax = std::numeric_limits<Integer>::max();
  // The parser stores non-negative integers as unsigned, so the two kinds are tested apart. Read
  // as int64_t, 18446744073709551615 would become -1 and pass for an int32_t; compared as uint64_t
  // it is refused. For uint8_t, 300 and -1 both fail. A number written 5.0 is a float and meets
  // neither test.
  bool fits = (json->is_number_integer() && !json->is_number_unsigned() &&
               json->get<int64_t>() >= kMin && json->get<int64_t>() <= kMax) ||
              (json->is_number_unsigned() && json->get<uint64_t>() <= static_cast<uint64_t>(kMax));
  if (!fits) {
    Fail(name, "expected an integer from " + std::to_string(kMin) + " to " + std::to_string(kMax) +
                   (IsSwitch(name) ? ", or true or false" : ""));
    return;
  }
  value = static_cast<Integer>(json->get<int64_t>());
}

void JsonFieldReader::Field(std::string_view name, int32_t& value) { ReadInteger(name, value); }

void JsonFieldReader::Field(std::string_view name, uint8_t& value) { ReadInteger(name, value); }

void JsonFieldReader::Field(std::string_view name, double& value) {
  const EffectJson* json = Find(name);
  if (json != nullptr && !DoubleFromJson(*json, value)) {
    Fail(name, "expected a number or one of \"inf\", \"-inf\", \"nan\"");
  }
}

void JsonFieldReader::Field(std::string_view name, std::string& text) {
  const EffectJson* json = Find(name);
  if (json == nullptr) return;
  if (!json->is_string()) return Fail(name, "expected a string");
  std::string bytes;
  uint32_t badCodePoint = 0;
  // The code point 0xFFFFFFFF is a mark for malformed UTF-8; another value, such as U+20AC, is
  // named in the message. `text` is assigned only after every check, so a failure leaves it as it
  // was.
  if (!Utf8ToBytes(json->get_ref<const std::string&>(), bytes, badCodePoint)) {
    return Fail(
        name, badCodePoint == 0xFFFFFFFF
                  ? "not valid UTF-8"
                  : CodePointText(badCodePoint) + " is above U+00FF (a text holds bytes 0 to 255)");
  }
  if (bytes.find('\0') != std::string::npos) {
    return Fail(name,
                "U+0000 cannot be stored (the effect file ends a text at its first zero byte)");
  }
  text = std::move(bytes);
}

const EffectJson* JsonFieldReader::Array(std::string_view name, std::size_t maxSize) {
  const EffectJson* json = Find(name);
  if (json == nullptr) return nullptr;
  if (!json->is_array()) {
    Fail(name, "expected an array");
    return nullptr;
  }
  if (json->size() > maxSize) {
    Fail(name, "holds more than " + std::to_string(maxSize) + " entries");
    return nullptr;
  }
  return json;
}

std::optional<JsonFieldReader> JsonFieldReader::MakeEntry(std::string_view name, std::size_t index,
                                                          bool shared) {
  // `name` must be one direct key, not a dotted name, and hold an array longer than `index`, since
  // at() throws otherwise.
  const EffectJson& entry = object_.at(std::string(name)).at(index);
  const std::string indexText = "[" + std::to_string(index) + "]";
  const std::string path = PathOf(name) + indexText;
  const std::string arrayKnownPath = JoinPath(knownPath_, name);
  std::string knownPath = arrayKnownPath + (shared ? "[]" : indexText);
  if (record_) known_.paths.insert(knownPath);
  if (!entry.is_object()) {
    known_.problems.push_back({path, "expected an object"});
    return std::nullopt;
  }
  // The entries of a shared array are recorded by the first of them that is an object.
  const bool record = record_ && (!shared || known_.sharedArrays.insert(arrayKnownPath).second);
  // The insert succeeds only once per array, so later entries get a reader that still reads values
  // and reports problems but records nothing, and entry readers made from it inherit that through
  // record_.
  return JsonFieldReader(entry, path, std::move(knownPath), record, known_);
}

std::optional<JsonFieldReader> JsonFieldReader::Entry(std::string_view name, std::size_t index) {
  return MakeEntry(name, index, false);
}

std::optional<JsonFieldReader> JsonFieldReader::SharedEntry(std::string_view name,
                                                            std::size_t index) {
  return MakeEntry(name, index, true);
}

// Marks the key as unread, so it is accepted without its value being fetched or the keys under it
// being checked.
void JsonFieldReader::Ignore(std::string_view name) { Record(JoinPath(knownPath_, name), true); }

void CheckKnownKeys(const EffectJson& json, KnownKeys& known) {
  CheckKeysUnder(json, "", "", known);
}
