/*
 * Builds the JSON Schema of an effect by walking the same field layout as the JSON writer and
 * reader, so the schema names the same keys. A new document and a new element of each kind are
 * walked, and their values become the defaults. Settings, lists and trailer are added in the order
 * of the dump, and the parts used more than once go into "$defs", where references find them by
 * name.
 */
#include "effect_json/effect_schema.h"

#include <string>

#include "document/effect_document.h"
#include "effect_json/effect_json_layout.h"
#include "effect_json/schema_fields.h"
#include "flow/element_registry.h"
#include "flow/modulation.h"

namespace {

// Has to match the key that Definitions stores the envelope under, or the references in the
// element schemas lead nowhere.
constexpr char kModulationRef[] = "#/$defs/modulation";

// "nan:0x" and the 16 hex digits of a NaN: exponent digits all set, and 13 mantissa digits
// that are not all 0 (written as the 13 places where the first nonzero digit can stand).
std::string NanBitsPattern() {
  // The first digit, 7 or F, holds the sign and the top exponent bits. Each choice then covers 13
  // digits: some zeros, one nonzero digit and 12 minus that many free ones. For
  // nan:0x7ff0000000000001 the choice with 12 zeros matches. With all 13 at zero the bits would be
  // an infinity, and no choice matches.
  std::string pattern = "^nan:0x[7Ff][Ff]{2}(";
  for (int zeros = 0; zeros < 13; ++zeros) {
    if (zeros > 0) pattern += "|";
    pattern += "0{" + std::to_string(zeros) + "}[1-9A-Fa-f][0-9A-Fa-f]{" +
               std::to_string(12 - zeros) + "}";
  }
  return pattern + ")$";
}

EffectJson RealSchema() {
  EffectJson special = EffectJson::object();
  special["enum"] = {"inf", "-inf", "nan", "-nan"};
  EffectJson nanBits = EffectJson::object();
  nanBits["type"] = "string";
  nanBits["pattern"] = NanBitsPattern();
  EffectJson number = EffectJson::object();
  number["type"] = "number";
  EffectJson schema = EffectJson::object();
  schema["description"] =
      "A real number; the values JSON lacks are \"inf\", \"-inf\", \"nan\", \"-nan\" and "
      "\"nan:0x\" followed by the 16 hex digits of any other NaN";
  schema["anyOf"] = {number, special, nanBits};
  return schema;
}

EffectJson TextSchema() {
  EffectJson schema = EffectJson::object();
  schema["description"] =
      "A text of bytes 0 to 255, each written as the code point of the same value";
  schema["type"] = "string";
  schema["pattern"] = R"(^[\u0000-\u00FF]*$)";
  return schema;
}

// A new element's envelope, which every kind shares.
EffectJson ModulationSchema() {
  // The layout names these fields "modulation.<name>", so they land in a nested object. The holder
  // exists only to receive it, and just the inner part is returned.
  EffectJson holder = ObjectSchema("");
  SchemaFieldWriter out(holder);
  const Modulation modulation;
  MapModulation(out, modulation);
  return holder["properties"]["modulation"];
}

// One element kind as a list item: the fields ShowElement walks, with a new element's values
// as defaults; the envelope refers to the shared one.
EffectJson ElementSchema(const ElementKindInfo& kind) {
  EffectJson schema = ObjectSchema(kind.name);
  SchemaFieldWriter out(schema);
  // This walk also writes the whole envelope into the schema; the assignment below replaces it
  // with the reference.
  ShowElement(out, *kind.make());
  EffectJson modulation = DescribedSchema("modulation");
  modulation["$ref"] = kModulationRef;
  schema["properties"]["modulation"] = modulation;
  return schema;
}

std::string KindRef(const ElementKindInfo& kind) { return std::string("#/$defs/") + kind.name; }

EffectJson KindSchema(int32_t defaultKind) {
  std::string description = "Kind of every element in the list:";
  EffectJson codes = EffectJson::array();
  for (const ElementKindInfo& kind : ElementKinds()) {
    // The code list is still empty for the first kind, which therefore gets a space before it and
    // the later ones a comma.
    description += (codes.empty() ? " " : ", ") + std::to_string(kind.code) + " " + kind.name;
    codes.push_back(kind.code);
  }
  EffectJson schema = EffectJson::object();
  schema["description"] = description;
  schema["type"] = "integer";
  schema["enum"] = codes;
  schema["default"] = defaultKind;
  return schema;
}

// The items of a list are elements of its kind; a list that gives no kind keeps the kind of
// its position, `defaultKind`.
EffectJson ItemsByKind(int32_t defaultKind) {
  EffectJson cases = EffectJson::array();
  for (const ElementKindInfo& kind : ElementKinds()) {
    EffectJson condition = EffectJson::object();
    condition["properties"]["kind"]["const"] = kind.code;
    // "properties" says nothing about a missing key, so without "required" a condition also holds
    // for a list that gives no kind. That is wanted for the default kind alone; otherwise such a
    // list would have to match the elements of every kind at once.
    if (kind.code != defaultKind) condition["required"] = {"kind"};
    EffectJson consequence = EffectJson::object();
    consequence["properties"]["items"]["items"]["$ref"] = KindRef(kind);
    EffectJson choice = EffectJson::object();
    choice["if"] = condition;
    choice["then"] = consequence;
    cases.push_back(choice);
  }
  return cases;
}

std::string KindName(int32_t code) {
  for (const ElementKindInfo& kind : ElementKinds()) {
    if (kind.code == code) return kind.name;
  }
  // Keeps the description readable for a code that is not registered: 7 would give "kind 7".
  return "kind " + std::to_string(code);
}

EffectJson ListSchema(int position, int32_t defaultKind) {
  EffectJson schema = EffectJson::object();
  schema["description"] = "Element list " + std::to_string(position) + ": " +
                          KindName(defaultKind) + " elements unless kind says otherwise";
  schema["type"] = "object";
  schema["properties"]["kind"] = KindSchema(defaultKind);
  EffectJson items = DescribedSchema("items");
  items["type"] = "array";
  items["default"] = EffectJson::array();
  schema["properties"]["items"] = items;
  // This looks only at the properties named in this same object, not at those inside "allOf", so
  // "items" has to be declared above although its elements are described there.
  schema["additionalProperties"] = false;
  schema["allOf"] = ItemsByKind(defaultKind);
  return schema;
}

EffectJson ListsSchema(const EffectDocument& prototype) {
  EffectJson lists = DescribedSchema("elementLists");
  lists["type"] = "array";
  lists["prefixItems"] = EffectJson::array();
  // Positions count from 1, as List expects, and each list takes its default kind from the new
  // document.
  for (int position = 1; position <= static_cast<int>(kJsonListCount); ++position) {
    lists["prefixItems"].push_back(ListSchema(position, prototype.elements().List(position).kind));
  }
  // Applies to the entries after the prefix, so a fifth list is refused while fewer than four are
  // accepted.
  lists["items"] = false;
  return lists;
}

EffectJson Definitions() {
  EffectJson definitions = EffectJson::object();
  definitions["real"] = RealSchema();
  definitions["text"] = TextSchema();
  definitions["modulation"] = ModulationSchema();
  // The kind names serve as keys here and in KindRef, so they must differ from each other and from
  // the three keys above.
  for (const ElementKindInfo& kind : ElementKinds()) definitions[kind.name] = ElementSchema(kind);
  return definitions;
}

EffectJson Typed(std::string_view noteName, const char* type) {
  EffectJson schema = DescribedSchema(noteName);
  schema["type"] = type;
  return schema;
}

}  // namespace

EffectJson EffectSchema() {
  EffectJson schema = EffectJson::object();
  schema["$schema"] = "https://json-schema.org/draft/2020-12/schema";
  schema["$id"] = "https://flowtab.invalid/effect.schema.json";
  schema["title"] = "flowtab effect";
  schema["description"] =
      "An effect (.pfd) in the JSON form that pfdtool dump writes and pfdtool build reads; a "
      "key left out takes the value a new effect or element has";
  schema["type"] = "object";
  // Describes the "$schema" key of an effect file, unlike the one above, which belongs to the
  // schema itself. It and "complete" are outside the field layout and must be declared by hand,
  // because unknown keys are refused below.
  schema["properties"]["$schema"] = Typed("$schema", "string");
  schema["properties"]["complete"] = Typed("complete", "boolean");
  const EffectDocument prototype;
  SchemaFieldWriter out(schema);
  MapSettings(out, prototype);
  // Placed between the two walks so that the properties follow the order in which a dump writes
  // its keys.
  schema["properties"]["elementLists"] = ListsSchema(prototype);
  MapTrailer(out, prototype);
  schema["additionalProperties"] = false;
  schema["$defs"] = Definitions();
  return schema;
}
