/*
 * Builds the JSON schema of an object from the same named fields that are read and written
 * elsewhere. Each field first gets a slot holding its description, then its type or a reference to
 * a shared definition, and last its default where the notes permit one. Dotted names create the
 * object schemas on their way as needed.
 */
#include "effect_json/schema_fields.h"

#include <limits>

#include "effect_json/field_notes.h"

namespace {

constexpr int kNoDefaultFlags = FieldNote::kReadOnly | FieldNote::kNoDefault;

// False when the note of the name, or of an object it lies in, forbids a default.
bool AllowsDefault(std::string_view name) {
  // Tries each prefix in turn: for "traceBounds.minX" first "traceBounds", then the whole name.
  // One forbidding note on an outer object thus covers everything inside it.
  std::size_t end = name.find('.');
  while (true) {
    const FieldNote* note = FindFieldNote(name.substr(0, end));
    if (note != nullptr && (note->flags & kNoDefaultFlags) != 0) return false;
    if (end == std::string_view::npos) return true;
    end = name.find('.', end + 1);
  }
}

}  // namespace

EffectJson DescribedSchema(std::string_view name) {
  EffectJson schema = EffectJson::object();
  const FieldNote* note = FindFieldNote(name);
  schema["description"] = note != nullptr ? note->description : "";
  if (note != nullptr && (note->flags & FieldNote::kReadOnly) != 0) schema["readOnly"] = true;
  return schema;
}

EffectJson ObjectSchema(std::string_view name) {
  EffectJson schema = DescribedSchema(name);
  schema["type"] = "object";
  schema["properties"] = EffectJson::object();
  schema["additionalProperties"] = false;
  return schema;
}

// The reference points into the schema's own storage, where ordered_json keeps members in a
// vector. Adding a sibling property can move it, so finish with one property before asking for the
// next.
EffectJson& SchemaFieldWriter::Property(std::string_view name) {
  EffectJson* object = &object_;
  std::size_t start = 0;
  for (std::size_t dot = name.find('.'); dot != std::string_view::npos;
       dot = name.find('.', start)) {
    std::string key(name.substr(start, dot - start));
    EffectJson& properties = (*object)["properties"];
    // Created only once, so that a second field of the same nested object keeps the first. The
    // note is looked up by the full prefix, not by the last key alone.
    if (!properties.contains(key)) properties[key] = ObjectSchema(name.substr(0, dot));
    object = &properties[key];
    start = dot + 1;
  }
  EffectJson& slot = (*object)["properties"][std::string(name.substr(start))];
  slot = DescribedSchema(name);
  return slot;
}

void SchemaFieldWriter::SetDefault(std::string_view name, EffectJson& property, EffectJson value) {
  if (AllowsDefault(name)) property["default"] = std::move(value);
}

void SchemaFieldWriter::Integer(std::string_view name, int64_t value, int64_t minimum,
                                int64_t maximum) {
  EffectJson& property = Property(name);
  const FieldNote* note = FindFieldNote(name);
  if (note != nullptr && (note->flags & FieldNote::kSwitch) != 0) {
    // The range set below restricts only numbers, so true and false pass it.
    property["type"] = EffectJson::array({"integer", "boolean"});
  } else {
    property["type"] = "integer";
  }
  // A limited note replaces both ends of the C++ type's range, which would be 0 to 255 for a
  // uint8_t.
  property["minimum"] = note != nullptr && note->limited ? note->minimum : minimum;
  property["maximum"] = note != nullptr && note->limited ? note->maximum : maximum;
  SetDefault(name, property, value);
}

void SchemaFieldWriter::Field(std::string_view name, int32_t value) {
  Integer(name, value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

void SchemaFieldWriter::Field(std::string_view name, uint8_t value) {
  Integer(name, value, std::numeric_limits<uint8_t>::min(), std::numeric_limits<uint8_t>::max());
}

void SchemaFieldWriter::Field(std::string_view name, double value) {
  EffectJson& property = Property(name);
  property["$ref"] = kRealSchemaRef;
  // The default takes the same encoding as the data, so an infinite one appears as the string
  // "inf".
  SetDefault(name, property, DoubleToJson(value));
}

void SchemaFieldWriter::Field(std::string_view name, const std::string& text) {
  EffectJson& property = Property(name);
  property["$ref"] = kTextSchemaRef;
  // Raw bytes from 0x80 up may not form valid UTF-8, which the library refuses to dump by default,
  // hence the conversion.
  SetDefault(name, property, BytesToUtf8(text));
}
