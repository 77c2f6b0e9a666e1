#include "effect_json/effect_json_keep.h"

#include <bit>
#include <cstdint>
#include <string>

#include "document/effect_document.h"
#include "effect_json/effect_json.h"

namespace {

constexpr const char* kDerived = "derived";

// Equal as values, with numbers compared as doubles bit for bit (so 2 and 2.0 agree, but 0.0
// and -0.0 do not), integers as integers.
bool SameValue(const EffectJson& a, const EffectJson& b) {
  if (a.is_number() && b.is_number()) {
    if (a.is_number_float() || b.is_number_float()) {
      return std::bit_cast<uint64_t>(a.get<double>()) == std::bit_cast<uint64_t>(b.get<double>());
    }
    return a == b;
  }
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
      if (!SameValue(a[k], b[k])) return false;
    }
    return true;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a.items()) {
      if (!b.contains(key) || !SameValue(value, b[key])) return false;
    }
    return true;
  }
  return a == b;
}

bool HasDerived(const EffectJson& json) {
  if (json.is_object()) {
    if (json.contains(kDerived)) return true;
    for (const auto& [key, value] : json.items()) {
      if (HasDerived(value)) return true;
    }
  } else if (json.is_array()) {
    for (const EffectJson& value : json) {
      if (HasDerived(value)) return true;
    }
  }
  return false;
}

EffectJson WithoutDerived(EffectJson json) {
  if (json.is_object()) {
    json.erase(kDerived);
    for (auto& [key, value] : json.items()) value = WithoutDerived(value);
  } else if (json.is_array()) {
    for (EffectJson& value : json) value = WithoutDerived(value);
  }
  return json;
}

EffectJson NullOr(const EffectJson* json) { return json ? *json : EffectJson(); }

const EffectJson* Member(const EffectJson& object, const std::string& key) {
  return object.is_object() && object.contains(key) ? &object[key] : nullptr;
}

const EffectJson* Element(const EffectJson& array, std::size_t index) {
  return array.is_array() && index < array.size() ? &array[index] : nullptr;
}

// What the file holds at one place (`file`), what build made of it (`normal`, null when the
// place is new) and what it must now hold (`edited`).
struct Merger {
  bool keepDerived;

  EffectJson Fresh(const EffectJson& edited) const {
    return keepDerived ? edited : WithoutDerived(edited);
  }

  EffectJson Merge(const EffectJson& file, const EffectJson& normal,
                   const EffectJson& edited) const {
    if (file.is_object() && edited.is_object()) return MergeObject(file, normal, edited);
    if (file.is_array() && edited.is_array()) return MergeArray(file, normal, edited);
    return SameValue(normal, edited) ? file : edited;
  }

  EffectJson MergeObject(const EffectJson& file, const EffectJson& normal,
                         const EffectJson& edited) const {
    EffectJson result = EffectJson::object();
    for (const auto& [key, value] : file.items()) {
      const EffectJson* now = Member(edited, key);
      // Keys that build ignores ("$schema") stay as written.
      result[key] = now ? Merge(value, NullOr(Member(normal, key)), *now) : value;
    }
    for (const auto& [key, value] : edited.items()) {
      if (file.contains(key) || (key == kDerived && !keepDerived)) continue;
      const EffectJson* before = Member(normal, key);
      if (before == nullptr || !SameValue(*before, value)) result[key] = Fresh(value);
    }
    return result;
  }

  EffectJson MergeArray(const EffectJson& file, const EffectJson& normal,
                        const EffectJson& edited) const {
    // Entries past the file's end that still hold what build gave them stay left out, when
    // every entry after them does too.
    std::size_t count = edited.size();
    while (count > file.size()) {
      const EffectJson* before = Element(normal, count - 1);
      if (before == nullptr || !SameValue(*before, edited[count - 1])) break;
      --count;
    }
    EffectJson result = EffectJson::array();
    for (std::size_t k = 0; k < count; ++k) {
      const EffectJson* written = Element(file, k);
      result.push_back(written ? Merge(*written, NullOr(Element(normal, k)), edited[k])
                               : Fresh(edited[k]));
    }
    return result;
  }

  // Writes out every value of `edited` that building `result` does not give back; a value
  // the file left out may depend on others (an envelope centre left out follows the position).
  void Settle(EffectJson& result, const EffectJson& built, const EffectJson& edited) const {
    if (result.is_object() && edited.is_object()) {
      for (const auto& [key, value] : edited.items()) {
        if (key == kDerived) continue;
        const EffectJson* got = Member(built, key);
        if (got != nullptr && SameValue(*got, value)) continue;
        if (result.contains(key) && got != nullptr) {
          Settle(result[key], *got, value);
        } else {
          result[key] = Fresh(value);
        }
      }
    } else if (result.is_array() && edited.is_array() && built.is_array() &&
               result.size() == edited.size() && built.size() == edited.size()) {
      for (std::size_t k = 0; k < edited.size(); ++k) {
        if (!SameValue(built[k], edited[k])) Settle(result[k], built[k], edited[k]);
      }
    } else {
      result = Fresh(edited);
    }
  }
};

bool SameIgnoringDerived(const EffectJson& a, const EffectJson& b) {
  return SameValue(WithoutDerived(a), WithoutDerived(b));
}

}  // namespace

EffectJson NormalEffectJson(const EffectJson& json) {
  EffectDocument document;
  if (!EffectFromJson(json, document).ok()) return EffectJson();
  return DocumentJson(document);
}

EffectJson KeepFileForm(const EffectJson& file, const EffectJson& edited) {
  if (!file.is_object()) return edited;
  const Merger merger{HasDerived(file)};
  EffectJson result = merger.Merge(file, NormalEffectJson(file), edited);
  // Two rounds settle any value that follows another; a third would find nothing.
  for (int round = 0; round < 3; ++round) {
    const EffectJson built = NormalEffectJson(result);
    if (SameIgnoringDerived(built, edited)) break;
    merger.Settle(result, built, edited);
  }
  return result;
}
