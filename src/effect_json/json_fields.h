#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "effect_json/json_values.h"

// The two directions of a field list: a field list is a template calling Field(name, field) for
// each field, and runs once with a JsonFieldWriter and once with a JsonFieldReader. A dotted
// name ("traceBounds.minX") stands for a key in a nested object.

// Writes named fields into a JSON object, creating the nested objects a dotted name needs.
class JsonFieldWriter {
 public:
  explicit JsonFieldWriter(EffectJson& object) : object_(object) {}

  void Field(std::string_view name, int32_t value) { Slot(name) = value; }
  void Field(std::string_view name, uint8_t value) { Slot(name) = value; }
  void Field(std::string_view name, double value) { Slot(name) = DoubleToJson(value); }
  void Field(std::string_view name, const std::string& text) { Slot(name) = BytesToUtf8(text); }

 private:
  EffectJson& Slot(std::string_view name);

  EffectJson& object_;
};

// A problem in the JSON being read: the key path it concerns ("top level" for the text as a
// whole, "" for text that is not JSON at all), what is wrong, and where in the text the key
// stands (line and column from 1, in bytes; 0 while not known).
struct JsonProblem {
  std::string path;
  std::string problem;
  std::size_t line = 0;
  std::size_t column = 0;

  // "<key path>: <problem>".
  std::string Message() const;
  // "<line>:<column>: <key path>: <problem>", without the place while it is not known.
  std::string Text() const;
};

// The key paths that readers looked for ("elementLists[0].items[].strength"), those whose
// content is accepted unread, and the arrays whose entries all share one set of keys: their
// entries are recorded once, with "[]" in place of the index, so that the record stays small
// however many entries there are. The problems found on the way are kept with them, in the
// order the readers came upon them.
struct KnownKeys {
  std::set<std::string> paths;
  std::set<std::string> unread;
  std::set<std::string> sharedArrays;
  std::vector<JsonProblem> problems;
};

// Reads named fields from a JSON object. A field whose key is absent keeps its value; a key
// of the wrong type is entered as a problem naming its path and leaves the field as it was,
// so that one pass finds every such key. The 0/1 switches (FieldNote::kSwitch) also take
// true and false. Every key looked for is recorded in `known`, so that CheckKnownKeys can
// afterwards name a key that nothing asked for.
class JsonFieldReader {
 public:
  // `object` must be a JSON object; `path` is its own key path ("" at the top level).
  JsonFieldReader(const EffectJson& object, std::string path, KnownKeys& known)
      : object_(object), path_(path), knownPath_(std::move(path)), known_(known) {}

  void Field(std::string_view name, int32_t& value);
  void Field(std::string_view name, uint8_t& value);
  void Field(std::string_view name, double& value);
  void Field(std::string_view name, std::string& text);
  // The array under `name`, or null when the key is absent, or (a problem) when it is not an
  // array or holds more than `maxSize` entries.
  const EffectJson* Array(std::string_view name, std::size_t maxSize);
  // A reader for entry `index` of the array under `name`; none, and a problem, unless the entry
  // is an object.
  std::optional<JsonFieldReader> Entry(std::string_view name, std::size_t index);
  // The same for an array whose every entry is read by the same field list (the items of one
  // element list): only the first entry that is an object records the keys it looks for, for
  // all of them.
  std::optional<JsonFieldReader> SharedEntry(std::string_view name, std::size_t index);
  // Accepts the key `name` with any content, which is not read.
  void Ignore(std::string_view name);
  // Enters a problem with the key `name` of this object.
  void Fail(std::string_view name, const std::string& problem);

 private:
  std::string PathOf(std::string_view name) const;
  // The value under a (dotted) name, or null when absent; records every step as known.
  const EffectJson* Find(std::string_view name);
  template <typename Integer>
  void ReadInteger(std::string_view name, Integer& value);

  JsonFieldReader(const EffectJson& object, std::string path, std::string knownPath, bool record,
                  KnownKeys& known)
      : object_(object),
        path_(std::move(path)),
        knownPath_(std::move(knownPath)),
        record_(record),
        known_(known) {}
  std::optional<JsonFieldReader> MakeEntry(std::string_view name, std::size_t index, bool shared);
  void Record(const std::string& knownPath, bool unread = false);

  const EffectJson& object_;
  std::string path_;
  // The path under which this object's keys are recorded ("[]" for entries of shared arrays).
  std::string knownPath_;
  bool record_ = true;
  KnownKeys& known_;
};

// Enters "<path>: unknown key" in `known` for every key of `json`, in document order, that no
// reader looked for. The content of keys accepted unread is not looked into.
void CheckKnownKeys(const EffectJson& json, KnownKeys& known);
