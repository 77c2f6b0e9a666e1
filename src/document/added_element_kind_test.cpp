// A kind added by its own files alone (tests/support/spiral.*, built into this test binary
// only): the registry knows it, and an effect file stores and loads it. The table engine's
// test of it is table/added_element_kind_engine_test.cpp.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/effect_document.h"
#include "flow/element_registry.h"
#include "support/document_io.h"
#include "support/spiral.h"
#include "support/spiral_field.h"

namespace {

constexpr int32_t kSpiralCode = CodeOf(Spiral::kKind);

// An effect of the spirals PlaceSpirals places, saved as an effect file.
std::string SpiralEffect() {
  EffectDocument document;
  document.steps = 3;
  document.tracer().timeStep = 1.5;
  PlaceSpirals(document.elements());
  return SaveEffectBytes(document);
}

TEST(AddedElementKind, TheRegistryKnowsIt) {
  EXPECT_TRUE(IsElementKind(kSpiralCode));
  EXPECT_EQ(MakeElement(kSpiralCode)->Kind(), Spiral::kKind);
  EXPECT_EQ(ElementKinds().back().name, std::string("Spiral"));
}

TEST(AddedElementKind, AnEffectFileStoresAndLoadsIt) {
  const std::string bytes = SpiralEffect();
  EffectDocument loaded;
  ASSERT_EQ(LoadEffectBytes(loaded, bytes), static_cast<long>(bytes.size()));
  ASSERT_TRUE(loaded.IsComplete());
  const ElementList& spirals = loaded.elements().List(1);
  ASSERT_EQ(spirals.kind, kSpiralCode);
  ASSERT_EQ(spirals.count, 3);
  const auto& second = dynamic_cast<const Spiral&>(spirals[1]);
  EXPECT_EQ(second.pitch, -0.25);
  EXPECT_EQ(second.strength, -700.0);
  EXPECT_EQ(second.strengthOver2Pi, -700.0 * 0.1591549430918955);
  EXPECT_EQ(SaveEffectBytes(loaded), bytes);
}

}  // namespace
