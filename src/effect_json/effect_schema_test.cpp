#include "effect_json/effect_schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/effect_document.h"
#include "effect_json/effect_json.h"
#include "flow/element_registry.h"

namespace {

// Every schema that describes a key: the values of each "properties" object, at any depth.
void CollectPropertySchemas(const EffectJson& schema, const std::string& path,
                            std::vector<std::pair<std::string, const EffectJson*>>& found) {
  if (schema.is_array()) {
    for (std::size_t i = 0; i < schema.size(); ++i) {
      CollectPropertySchemas(schema[i], path + "[" + std::to_string(i) + "]", found);
    }
    return;
  }
  if (!schema.is_object()) return;
  for (const auto& [key, value] : schema.items()) {
    if (key == "properties" && value.is_object()) {
      for (const auto& [name, property] : value.items()) {
        found.emplace_back(path + "." + name, &property);
      }
    }
    CollectPropertySchemas(value, path + "/" + key, found);
  }
}

const EffectJson& Resolve(const EffectJson& root, const EffectJson& schema) {
  if (!schema.contains("$ref")) return schema;
  std::string ref = schema["$ref"];
  return root["$defs"][ref.substr(ref.rfind('/') + 1)];
}

// An instance that gives every key its schema's "default", recursing into objects.
EffectJson DefaultsOf(const EffectJson& root, const EffectJson& schema) {
  EffectJson instance = EffectJson::object();
  for (const auto& [name, property] : Resolve(root, schema)["properties"].items()) {
    if (property.contains("default")) {
      instance[name] = property["default"];
    } else if (Resolve(root, property).contains("properties")) {
      EffectJson nested = DefaultsOf(root, property);
      if (!nested.empty()) instance[name] = nested;
    }
  }
  return instance;
}

// What build makes of `json`, as dump shows it.
EffectJson Built(const EffectJson& json) {
  EffectDocument document;
  const Status built = EffectFromJson(json, document);
  EXPECT_EQ(built.message(), "") << json.dump();
  return EffectToJson(document);
}

TEST(EffectSchema, EveryKeyHasADescription) {
  const EffectJson schema = EffectSchema();
  std::vector<std::pair<std::string, const EffectJson*>> properties;
  CollectPropertySchemas(schema, "", properties);
  ASSERT_GT(properties.size(), 60u);
  for (const auto& [path, property] : properties) {
    // The conditions that choose an element kind for a list's items restate keys only.
    if (path.find("/allOf") != std::string::npos) continue;
    ASSERT_TRUE(property->contains("description")) << path;
    EXPECT_NE((*property)["description"].get<std::string>(), "") << path;
  }
}

// The defaults the schema offers an editor are the values build gives a key left out: an
// effect that spells out every default builds to the same effect as an empty one, and an
// element of each kind that spells out its defaults builds as an empty element does.
TEST(EffectSchema, DefaultsAreWhatALeftOutKeyTakes) {
  const EffectJson schema = EffectSchema();
  EffectJson spelledOut = DefaultsOf(schema, schema);
  EXPECT_TRUE(spelledOut.contains("timeStep") && spelledOut.contains("domain") &&
              spelledOut.contains("extraInfo"));
  EXPECT_EQ(Built(spelledOut), Built(EffectJson::object()));

  EffectJson fullItems = EffectJson::object();
  EffectJson emptyItems = EffectJson::object();
  for (const ElementKindInfo& kind : ElementKinds()) {
    EffectJson item = DefaultsOf(schema, schema["$defs"][kind.name]);
    EXPECT_TRUE(item.contains("strength") && item.contains("modulation")) << kind.name;
    EXPECT_FALSE(item["modulation"].contains("cosineCentre")) << "centres follow the position";
    fullItems["elementLists"].push_back(
        {{"kind", kind.code}, {"items", EffectJson::array({item})}});
    emptyItems["elementLists"].push_back(
        {{"kind", kind.code}, {"items", EffectJson::array({EffectJson::object()})}});
  }
  EXPECT_EQ(Built(fullItems), Built(emptyItems));
}

}  // namespace
