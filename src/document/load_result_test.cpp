// Where and why a load stopped: the byte offset and the plain reason that pfdtool reports.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "base/binary_reader.h"
#include "document/effect_document.h"
#include "support/document_io.h"
#include "support/effect_bytes.h"

namespace {

// Record sizes of the file layout, spelled out here rather than taken from the loader.
constexpr uint64_t kVersion = 4;
// Three 4-byte integers and six doubles: 12 + 48 = 60.
constexpr uint64_t kSettings = 60;
// The element count and then the kind, 4 bytes each.
constexpr uint64_t kListHeader = 8;
constexpr uint64_t kElement = 280;
constexpr uint64_t kUniformFlow = 288;
constexpr uint64_t kTableSettings = 4 * 8 + 5 * 4 + 1 + 2 * 4;

// One uniform flow in list 1 and two sources in list 2; lists 3 and 4 are empty.
EffectRecipe TwoListRecipe() {
  EffectRecipe recipe;
  recipe.lists[0].assign(1, ElementRecipe{});
  recipe.lists[1].assign(2, ElementRecipe{});
  recipe.texts = {"author", "description", "settings", "extra"};
  return recipe;
}

// 4 + 60 + 8 + 288 + 8 + 280 = 648, where the second source begins. The reasons count elements
// from 0, so this one is element 1.
constexpr uint64_t kList2Element1 =
    kVersion + kSettings + kListHeader + kUniformFlow + kListHeader + kElement;
// 648 + 280 + 16 = 944: past the last source, the two empty lists take up only their headers.
constexpr uint64_t kTable = kList2Element1 + kElement + 2 * kListHeader;
constexpr uint64_t kTexts = kTable + kTableSettings;

struct StopCase {
  const char* name;
  uint64_t cut;  // the file is cut to this many bytes
  // Says whether the effect counts as complete, which is separate from having stopped: a cut
  // inside the texts stops the load but leaves the effect complete.
  bool complete;
  std::string reason;
};

// GoogleTest finds this by name and prints the case's name instead of its raw bytes.
void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class LoadResultCut : public testing::TestWithParam<StopCase> {};

TEST_P(LoadResultCut, NamesThePlaceWhereTheDataEnded) {
  const StopCase& c = GetParam();
  const std::string bytes = BuildEffectBytes(TwoListRecipe()).substr(0, c.cut);
  EffectDocument document;
  BinaryReader reader(bytes.data(), bytes.size());
  document.Load(reader);
  const LoadResult& result = document.LastLoad();
  EXPECT_EQ(result.complete, c.complete);
  EXPECT_EQ(document.IsComplete(), c.complete);
  EXPECT_TRUE(result.stopped);
  // The offset is where the data ran out, not where the unfinished record began: a cut at 40
  // reports 40, although the flow settings start at 4.
  EXPECT_EQ(result.offset, c.cut);
  EXPECT_EQ(result.reason, c.reason);
  EXPECT_EQ(result.Describe(), c.reason + " at byte " + std::to_string(c.cut));
}

// The cuts fall inside records, not between them. For List1Header the cut is at 4 + 60 + 5 = 69,
// so the count has arrived but the kind has not. The empty file is the edge case: even with no
// bytes, the version word is named as the place.
INSTANTIATE_TEST_SUITE_P(
    Places, LoadResultCut,
    testing::Values(
        StopCase{"Empty", 0, false, "cut short inside the version word"},
        StopCase{"VersionWord", 3, false, "cut short inside the version word"},
        StopCase{"FlowSettings", 40, false, "cut short inside the flow settings"},
        StopCase{"List1Header", kVersion + kSettings + 5, false, "cut short inside list 1"},
        StopCase{"List2Element1", kList2Element1 + 100, false,
                 "cut short inside list 2, element 1"},
        StopCase{"List3Header", kList2Element1 + kElement + 2, false, "cut short inside list 3"},
        StopCase{"TableSettings", kTable + 9, false, "cut short inside the table settings"},
        StopCase{"AuthorLength", kTexts + 2, true, "cut short inside the author text"},
        StopCase{"DescriptionBytes", kTexts + 4 + 7 + 4 + 3, true,
                 "cut short inside the description text"}),
    [](const testing::TestParamInfo<StopCase>& testCase) { return testCase.param.name; });

TEST(LoadResult, RefusedFieldsAreNamedAtTheirOwnOffset) {
  EffectRecipe badKind = TwoListRecipe();
  // List 1 holds one element, which matters: for an empty list ElementList::Read returns before it
  // checks the kind.
  badKind.listKinds[0] = 7;
  EffectRecipe badVersion = TwoListRecipe();
  badVersion.version = 2;
  struct Case {
    EffectRecipe recipe;
    // A refused field is reported at its own first byte, not at the point reading had reached. The
    // bad kind lies after the version, the settings and the list's count, at 4 + 60 + 4 = 68,
    // while the bad version word lies at 0.
    uint64_t offset;
    std::string reason;
  } const cases[] = {
      {badKind, kVersion + kSettings + 4, "bad element kind 7 in list 1"},
      {badVersion, 0, "version word 2"},
  };
  for (const Case& c : cases) {
    EffectDocument document;
    LoadEffectBytes(document, BuildEffectBytes(c.recipe));
    const LoadResult& result = document.LastLoad();
    EXPECT_FALSE(result.complete) << c.reason;
    EXPECT_TRUE(result.stopped) << c.reason;
    EXPECT_EQ(result.offset, c.offset) << c.reason;
    EXPECT_EQ(result.reason, c.reason);
  }
}

TEST(LoadResult, AWholeFileIsCompleteAndReadToItsEnd) {
  const std::string bytes = BuildEffectBytes(TwoListRecipe());
  EffectDocument document;
  LoadEffectBytes(document, bytes);
  const LoadResult& result = document.LastLoad();
  EXPECT_TRUE(result.complete);
  EXPECT_FALSE(result.stopped);
  // With nothing refused or missing, the offset is the full size of the file.
  EXPECT_EQ(result.offset, bytes.size());
  EXPECT_EQ(result.reason, "");
  EXPECT_EQ(result.Describe(), "complete");
  // The last text in the file, so its value shows that reading went right through to the final
  // field.
  EXPECT_EQ(document.extraInfo, "extra");
}

// A second load starts afresh: nothing of the first one's account is left.
TEST(LoadResult, EachLoadReplacesTheLastAccount) {
  const std::string whole = BuildEffectBytes(TwoListRecipe());
  EffectDocument document;
  // Forty bytes end inside the flow settings, so the first load must stop there.
  LoadEffectBytes(document, whole.substr(0, 40));
  // Without a stop on record, the checks after the second load would prove nothing.
  ASSERT_TRUE(document.LastLoad().stopped);
  LoadEffectBytes(document, whole);
  EXPECT_FALSE(document.LastLoad().stopped);
  EXPECT_TRUE(document.LastLoad().complete);
}

}  // namespace
