#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <stdexcept>
#include <string>

#include "effect_json/json_values.h"

// A request the server refuses, with the key it is about ("" for the request as a whole): a key
// of the request body, or of the effect when the effect is what cannot be used.
// what() is the problem in plain words.
class RequestError : public std::runtime_error {
 public:
  enum class Scope { kRequest, kEffect };

  RequestError(std::string key, const std::string& problem, Scope scope = Scope::kRequest)
      : std::runtime_error(problem), key_(std::move(key)), scope_(scope) {}
  const std::string& key() const { return key_; }
  Scope scope() const { return scope_; }

 private:
  std::string key_;
  Scope scope_;
};

// The fields of one request body, a JSON object. Every reader leaves its value alone when the
// key is absent and throws RequestError naming the key when the value is not acceptable;
// Finish throws for the first key that no reader asked for.
class RequestFields {
 public:
  // Parses `body`; throws RequestError unless it is a JSON object with no key twice in one
  // object (a duplicate inside "effect" is an effect error naming the effect's key path).
  explicit RequestFields(const std::string& body);

  void Integer(const char* key, int64_t low, int64_t high, int64_t& value);
  void Integer(const char* key, int32_t low, int32_t high, int32_t& value);
  // One of `names`; `index` becomes the position of the name given.
  void Choice(const char* key, std::initializer_list<const char*> names, int& index);
  void Text(const char* key, std::string& text);
  // The value under `key` as it is, or null when absent.
  const EffectJson* Value(const char* key);
  void Finish() const;

 private:
  static void RefuseDuplicateKeys(const std::string& body);

  EffectJson body_;
  std::set<std::string> asked_;
};
