#include "effect_json/json_fields.h"

#include <cstdio>
#include <limits>

namespace {

// Splits "a.b.c" at its first dot: returns "a" and leaves "b.c" in `rest` ("" when none).
std::string_view FirstSegment(std::string_view name, std::string_view& rest) {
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

// `path` names the keys in messages, `knownPath` is what they were recorded under. Returns the
// path of the first unknown key, or "" when every key is known.
std::string FirstUnknownKey(const EffectJson& json, const std::string& path,
                            const std::string& knownPath, const KnownKeys& known) {
  if (json.is_array()) {
    const bool shared = known.sharedArrays.count(knownPath) != 0;
    for (std::size_t i = 0; i < json.size(); ++i) {
      const std::string index = '[' + std::to_string(i) + ']';
      std::string unknown =
          FirstUnknownKey(json[i], path + index, knownPath + (shared ? "[]" : index), known);
      if (!unknown.empty()) return unknown;
    }
    return "";
  }
  if (!json.is_object()) return "";
  for (const auto& [key, value] : json.items()) {
    std::string keyKnownPath = JoinPath(knownPath, key);
    // A key holding "." or "[" would look like a path of nested keys; none is a field name.
    bool plain = key.find_first_of(".[") == std::string::npos;
    if (!plain || known.paths.count(keyKnownPath) == 0) return JoinPath(path, key);
    if (known.unread.count(keyKnownPath) == 0) {
      std::string unknown = FirstUnknownKey(value, JoinPath(path, key), keyKnownPath, known);
      if (!unknown.empty()) return unknown;
    }
  }
  return "";
}

// What an entry reader reads once the read has failed: nothing.
const EffectJson& NothingToRead() {
  static const EffectJson kEmpty = EffectJson::object();
  return kEmpty;
}

}  // namespace

EffectJson& JsonFieldWriter::Slot(std::string_view name) {
  EffectJson* node = &object_;
  std::string_view rest;
  for (std::string_view key = FirstSegment(name, rest);; key = FirstSegment(rest, rest)) {
    node = &(*node)[std::string(key)];
    if (rest.empty()) return *node;
  }
}

std::string JsonFieldReader::PathOf(std::string_view name) const { return JoinPath(path_, name); }

void JsonFieldReader::Fail(std::string_view name, const std::string& problem) const {
  FailPath(PathOf(name), problem);
}

void JsonFieldReader::FailPath(const std::string& path, const std::string& problem) const {
  if (failed()) return;
  status_ = Status::Failure(StatusCode::kInvalid, path + ": " + problem);
}

void JsonFieldReader::Record(const std::string& knownPath, bool unread) {
  if (!record_) return;
  known_.paths.insert(knownPath);
  if (unread) known_.unread.insert(knownPath);
}

const EffectJson* JsonFieldReader::Find(std::string_view name) {
  if (failed()) return nullptr;
  // Every step of the name is known, present or not: the entries of a shared array are recorded
  // from the first entry alone, which may lack keys that later entries have.
  if (record_) {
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
      FailPath(JoinPath(path_, name.substr(0, segmentEnd - 1)), "expected an object");
      return nullptr;
    }
  }
}

template <typename Integer>
void JsonFieldReader::ReadInteger(std::string_view name, Integer& value) {
  const EffectJson* json = Find(name);
  if (json == nullptr) return;
  constexpr int64_t kMin = std::numeric_limits<Integer>::min();
  constexpr int64_t kMax = std::numeric_limits<Integer>::max();
  bool fits = (json->is_number_integer() && !json->is_number_unsigned() &&
               json->get<int64_t>() >= kMin && json->get<int64_t>() <= kMax) ||
              (json->is_number_unsigned() && json->get<uint64_t>() <= static_cast<uint64_t>(kMax));
  if (!fits) {
    Fail(name, "expected an integer from " + std::to_string(kMin) + " to " + std::to_string(kMax));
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

JsonFieldReader JsonFieldReader::MakeEntry(std::string_view name, std::size_t index, bool shared) {
  const EffectJson& entry = failed() ? NothingToRead() : object_.at(std::string(name)).at(index);
  const std::string indexText = '[' + std::to_string(index) + ']';
  const std::string path = PathOf(name) + indexText;
  const std::string arrayKnownPath = JoinPath(knownPath_, name);
  const bool record = record_ && (!shared || index == 0);
  std::string knownPath = arrayKnownPath + (shared ? "[]" : indexText);
  if (record) {
    known_.paths.insert(knownPath);
    if (shared) known_.sharedArrays.insert(arrayKnownPath);
  }
  if (!entry.is_object()) {
    FailPath(path, "expected an object");
    return JsonFieldReader(NothingToRead(), path, std::move(knownPath), record, known_, status_);
  }
  return JsonFieldReader(entry, path, std::move(knownPath), record, known_, status_);
}

JsonFieldReader JsonFieldReader::Entry(std::string_view name, std::size_t index) {
  return MakeEntry(name, index, false);
}

JsonFieldReader JsonFieldReader::SharedEntry(std::string_view name, std::size_t index) {
  return MakeEntry(name, index, true);
}

void JsonFieldReader::Ignore(std::string_view name) { Record(JoinPath(knownPath_, name), true); }

Status CheckKnownKeys(const EffectJson& json, const KnownKeys& known) {
  const std::string unknown = FirstUnknownKey(json, "", "", known);
  if (unknown.empty()) return Status::Ok();
  return Status::Failure(StatusCode::kInvalid, unknown + ": unknown key");
}
