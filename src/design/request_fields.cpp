/*
 * Parses a request body once and hands out its fields by key, refusing bad input by throwing
 * RequestError. The constructor rejects text that is not a JSON object with unique keys. Each
 * reader goes through Value, which records the key as asked for. Finish compares the body with
 * that record, so it must run after the last reader, or keys still to be read would be reported as
 * unknown.
 */
#include "design/request_fields.h"

#include "effect_json/json_duplicates.h"

RequestFields::RequestFields(const std::string& body) {
  // The parser takes a zero byte for the end of the text, so whatever follows it would go unread.
  const std::size_t zero = body.find('\0');
  if (zero != std::string::npos) {
    throw RequestError("", "not valid JSON: a zero byte (byte " + std::to_string(zero) + ")");
  }
  if (body.find_first_not_of(" \t\r\n") == std::string::npos)
    throw RequestError("", "the request body is empty; expected a JSON object");
  // The parser's own message names the parser; the answer says where the text went wrong.
  try {
    body_ = EffectJson::parse(body);
  } catch (const EffectJson::parse_error& error) {
    throw RequestError("", "not valid JSON in UTF-8 (byte " + std::to_string(error.byte) + ")");
  } catch (const EffectJson::exception&) {
    throw RequestError("", "not valid JSON in UTF-8");
  }
  if (!body_.is_object()) throw RequestError("", "expected a JSON object");
  // Works on the text, since the parsed object no longer shows that a key came twice.
  RefuseDuplicateKeys(body);
}

// A key given twice is ambiguous: the parser would keep the last, pfdtool build refuses it.
void RequestFields::RefuseDuplicateKeys(const std::string& body) {
  const std::string duplicate = FirstDuplicateKey(body);
  if (duplicate.empty()) return;
  const std::string inEffect = "effect.";
  // A duplicate at "effect.angle" is reported as "angle" with effect scope; "effect" itself given
  // twice lacks the dot and stays a request error.
  if (duplicate.rfind(inEffect, 0) == 0) {
    const std::string path = duplicate.substr(inEffect.size());
    throw RequestError(path, path + ": duplicate key", RequestError::Scope::kEffect);
  }
  throw RequestError(duplicate, "duplicate key");
}

const EffectJson* RequestFields::Value(const char* key) {
  asked_.insert(key);
  auto found = body_.find(key);
  // A key present with the value null is found, so the typed readers refuse it instead of treating
  // it as absent.
  return found == body_.end() ? nullptr : &*found;
}

void RequestFields::Integer(const char* key, int64_t low, int64_t high, int64_t& value) {
  const EffectJson* json = Value(key);
  if (json == nullptr) return;
  bool fits = false;
  if (json->is_number_unsigned()) {
    const uint64_t given = json->get<uint64_t>();
    // The test on high comes first because a negative high would turn into a huge unsigned bound;
    // once given is within high it fits int64_t and can be compared with low.
    fits = high >= 0 && given <= static_cast<uint64_t>(high) && static_cast<int64_t>(given) >= low;
  } else if (json->is_number_integer()) {
    // Negative integers arrive here; 3.0 is a float, takes neither branch and is refused.
    const int64_t given = json->get<int64_t>();
    fits = given >= low && given <= high;
  }
  if (!fits) {
    throw RequestError(
        key, "expected an integer from " + std::to_string(low) + " to " + std::to_string(high));
  }
  value = json->get<int64_t>();
}

void RequestFields::Integer(const char* key, int32_t low, int32_t high, int32_t& value) {
  int64_t wide = value;
  Integer(key, int64_t{low}, int64_t{high}, wide);
  // Lossless: wide is either the old value or lies between two int32_t bounds.
  value = static_cast<int32_t>(wide);
}

void RequestFields::Choice(const char* key, std::initializer_list<const char*> names, int& index) {
  const EffectJson* json = Value(key);
  if (json == nullptr) return;
  std::string list;
  int position = 0;
  for (const char* name : names) {
    if (json->is_string() && json->get_ref<const std::string&>() == name) {
      index = position;
      return;
    }
    list += (position == 0 ? "" : ", ") + std::string(name);
    ++position;
  }
  throw RequestError(key, "expected one of " + list);
}

void RequestFields::Text(const char* key, std::string& text) {
  const EffectJson* json = Value(key);
  if (json == nullptr) return;
  if (!json->is_string()) throw RequestError(key, "expected a string");
  text = json->get<std::string>();
}

void RequestFields::Finish() const {
  for (const auto& [key, value] : body_.items()) {
    if (asked_.count(key) == 0) throw RequestError(key, "unknown key");
  }
}
