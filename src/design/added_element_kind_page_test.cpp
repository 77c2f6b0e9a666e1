// The design page's list of kinds with a kind added by its own files alone
// (tests/support/spiral.*, built into this test binary only): the page learns it, its glyph and
// the item a new one starts as, from the kind's entry.

#include <gtest/gtest.h>

#include "design/page_kinds.h"
#include "flow/element_registry.h"
#include "support/spiral.h"

namespace {

TEST(AddedElementKindPage, TheServedKindsHoldItAfterTheFour) {
  const EffectJson kinds = PageKinds()["kinds"];
  ASSERT_EQ(kinds.size(), 5u);
  const EffectJson& spiral = kinds[4];
  EXPECT_EQ(spiral["code"], CodeOf(Spiral::kKind));
  EXPECT_EQ(spiral["name"], "Spiral");
  EXPECT_EQ(spiral["label"], "spiral");
  EXPECT_EQ(spiral["buttonLabel"], "Spiral");
  EXPECT_EQ(spiral["shape"], "turn");
  EXPECT_EQ(spiral["colour"], "#ff9e64");
  EXPECT_TRUE(spiral["angleField"].is_null());
  EXPECT_EQ(spiral["local"], true);
  EXPECT_EQ(spiral["fields"], EffectJson::array({"pitch"}));
  EXPECT_EQ(spiral["newItem"].dump(), R"({"strength":300.0,"pitch":0.0})");
  EXPECT_EQ(spiral["labels"].dump(), R"({"pitch":{"label":"Pitch","unit":"per turn"}})");
}

}  // namespace
