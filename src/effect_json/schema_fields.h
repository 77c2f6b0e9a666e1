#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "effect_json/json_values.h"

// The schema direction of a field list (json_fields.h has the other two): each
// Field(name, value) adds the property `name` to an object schema, with its JSON type, its
// range, `value` as the default a new record has, and the description its FieldNote gives
// (empty when there is none). A dotted name adds nested object schemas, which refuse keys that
// no field names, as pfdtool build does.
class SchemaFieldWriter {
 public:
  // Properties go into objectSchema["properties"].
  explicit SchemaFieldWriter(EffectJson& objectSchema) : object_(objectSchema) {}

  void Field(std::string_view name, int32_t value);
  void Field(std::string_view name, uint8_t value);
  void Field(std::string_view name, double value);
  void Field(std::string_view name, const std::string& text);

 private:
  // The property schema of a (dotted) name, creating the nested objects on its way.
  EffectJson& Property(std::string_view name);
  void Integer(std::string_view name, int64_t value, int64_t minimum, int64_t maximum);
  // Sets "default" unless the note of the name, or of an object it lies in, forbids one.
  static void SetDefault(std::string_view name, EffectJson& property, EffectJson value);

  EffectJson& object_;
};

// The start of every property schema: the description of `name`'s note, and "readOnly" when
// the note says so.
EffectJson DescribedSchema(std::string_view name);

// An object schema under that description that refuses keys it does not list; its
// "properties" are for a SchemaFieldWriter to fill.
EffectJson ObjectSchema(std::string_view name);

// References to the shared definitions of a real number and of a text.
inline constexpr const char* kRealSchemaRef = "#/$defs/real";
inline constexpr const char* kTextSchemaRef = "#/$defs/text";
