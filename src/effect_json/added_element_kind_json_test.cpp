// The JSON form of a kind added by its own files alone (tests/support/spiral.*): dump shows its
// stored and derived fields, and build reads it back to the same effect file.

#include <gtest/gtest.h>

#include <string>

#include "document/effect_document.h"
#include "effect_json/effect_json.h"
#include "effect_json/effect_schema.h"
#include "support/document_io.h"
#include "support/spiral.h"

namespace {

TEST(AddedElementKindJson, DumpAndBuildCarryItsFields) {
  EffectDocument document;
  ElementList& spirals = document.elements().List(2);
  spirals.kind = CodeOf(Spiral::kKind);
  spirals.Append();
  auto& spiral = static_cast<Spiral&>(spirals[0]);
  spiral.pitch = 0.625;
  spiral.Set(12.5, {40, 60});
  const EffectJson json = EffectToJson(document);
  const EffectJson& item = json["elementLists"][1]["items"][0];
  EXPECT_EQ(json["elementLists"][1]["kind"], CodeOf(Spiral::kKind));
  EXPECT_EQ(item["pitch"], 0.625);
  EXPECT_EQ(item["derived"]["strengthOver2Pi"], 12.5 * 0.1591549430918955);

  EffectDocument built;
  const Status read = EffectFromJson(json, built);
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(SaveEffectBytes(built), SaveEffectBytes(document));
}

// The schema describes the kind with the note its entry brings for its own field, and its
// strength among the others'.
TEST(AddedElementKindJson, TheSchemaDescribesItsFields) {
  const EffectJson schema = EffectSchema();
  ASSERT_TRUE(schema["$defs"].contains("Spiral")) << schema["$defs"].dump();
  const EffectJson& spiral = schema["$defs"]["Spiral"];
  const std::string text = spiral.dump();
  EXPECT_NE(text.find("pitch"), std::string::npos) << text;
  EXPECT_NE(text.find("How much the spiral pushes out"), std::string::npos) << text;
  const std::string strength = spiral["properties"]["strength"]["description"];
  EXPECT_NE(strength.find(", circulation of a vortex, circulation of a spiral"), std::string::npos)
      << strength;
}

}  // namespace
