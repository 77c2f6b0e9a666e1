#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "base/status.h"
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

// The key paths that readers looked for ("elementLists[0].items[].strength"), those whose
// content is accepted unread, and the arrays whose entries all share one set of keys: their
// entries are recorded once, with "[]" in place of the index, so that the record stays small
// however many entries there are.
struct KnownKeys {
  std::set<std::string> paths;
  std::set<std::string> unread;
  std::set<std::string> sharedArrays;
};

// Reads named fields from a JSON object. A field whose key is absent keeps its value; a key
// of the wrong type leaves it too and fails the read: `status` then holds kInvalid with the
// message "<key path>: <problem>", and from that first failure on, every read leaves its
// field alone and finds nothing, so that the first problem is the one reported. Every key
// looked for is recorded in `known`, so that CheckKnownKeys can afterwards name a key that
// nothing asked for.
class JsonFieldReader {
 public:
  // `object` must be a JSON object; `path` is its own key path ("" at the top level);
  // `status` must be ok.
  JsonFieldReader(const EffectJson& object, std::string path, KnownKeys& known, Status& status)
      : object_(object), path_(path), knownPath_(std::move(path)), known_(known), status_(status) {}

  // Whether some read of this reader or of one made from it has failed.
  bool failed() const { return !status_.ok(); }

  void Field(std::string_view name, int32_t& value);
  void Field(std::string_view name, uint8_t& value);
  void Field(std::string_view name, double& value);
  void Field(std::string_view name, std::string& text);
  // The array under `name`, or null when the key is absent. Fails, returning null, when it is
  // not an array or holds more than `maxSize` entries.
  const EffectJson* Array(std::string_view name, std::size_t maxSize);
  // A reader for entry `index` of the array that Array returned for `name`; unless the entry
  // is an object, the read fails and the reader finds nothing.
  JsonFieldReader Entry(std::string_view name, std::size_t index);
  // The same for an array whose every entry is read by the same field list (the items of one
  // element list): only entry 0 records the keys it looks for, for all of them.
  JsonFieldReader SharedEntry(std::string_view name, std::size_t index);
  // Accepts the key `name` with any content, which is not read.
  void Ignore(std::string_view name);
  // Fails the read for the key `name` of this object, unless it has failed already.
  void Fail(std::string_view name, const std::string& problem) const;

 private:
  std::string PathOf(std::string_view name) const;
  // The value under a (dotted) name, or null when absent; records every step as known.
  const EffectJson* Find(std::string_view name);
  template <typename Integer>
  void ReadInteger(std::string_view name, Integer& value);

  JsonFieldReader(const EffectJson& object, std::string path, std::string knownPath, bool record,
                  KnownKeys& known, Status& status)
      : object_(object),
        path_(std::move(path)),
        knownPath_(std::move(knownPath)),
        record_(record),
        known_(known),
        status_(status) {}
  // Records the first failure: "<path>: <problem>".
  void FailPath(const std::string& path, const std::string& problem) const;
  JsonFieldReader MakeEntry(std::string_view name, std::size_t index, bool shared);
  void Record(const std::string& knownPath, bool unread = false);

  const EffectJson& object_;
  std::string path_;
  // The path under which this object's keys are recorded ("[]" for entries of shared arrays).
  std::string knownPath_;
  bool record_ = true;
  KnownKeys& known_;
  Status& status_;
};

// Fails (kInvalid, "<path>: unknown key") for the first key of `json`, in document order, that
// no reader looked for. Keys accepted unread are not entered.
Status CheckKnownKeys(const EffectJson& json, const KnownKeys& known);
