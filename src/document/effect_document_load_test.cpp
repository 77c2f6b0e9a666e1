/*
 * Loads effect files and checks what arrives in the document and how many bytes are consumed. The
 * usual path goes from a recipe to bytes, through LoadEffectBytes, to a comparison with single
 * values or, by SameFields, with a second document filled from the recipe or set by hand. Load
 * wraps the first steps, while BytesBeforeTexts, TextSection and PokeInt32 serve the tests that
 * arrange bytes themselves. Documents are new for each load except in the version test, which
 * needs what an earlier load left behind.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "document/effect_document.h"
#include "flow/doublet.h"
#include "flow/flow_constants.h"
#include "flow/source.h"
#include "flow/uniform_flow.h"
#include "flow/vortex.h"
#include "integrate/adaptive_rk4_integrator.h"
#include "integrate/euler_integrator.h"
#include "integrate/midpoint_integrator.h"
#include "integrate/rk4_integrator.h"
#include "support/document_fields.h"
#include "support/document_io.h"
#include "support/effect_bytes.h"
#include "support/effect_samples.h"

namespace {

// Bytes of a file with no elements and empty texts, without its four text sections.
std::string BytesBeforeTexts(const EffectRecipe& recipe) {
  std::string bytes = BuildEffectBytes(recipe);
  std::size_t textBytes = 0;
  // A section is a 4-byte length, the characters and a closing zero. The four empty texts of a
  // default recipe thus take 20 of its 173 bytes, and 153 remain.
  for (const std::string& text : recipe.texts) textBytes += 4 + text.size() + 1;
  return bytes.substr(0, bytes.size() - textBytes);
}

// Writes `length` as given, without comparing it to the size of `bytes`, so a case can declare a
// length that does not match.
std::string TextSection(uint32_t length, const std::string& bytes) {
  return ByteBuilder().UInt32(length).Raw(bytes).bytes();
}

// Overwrites in place, low byte first: 0x0A0B0C0D becomes 0D 0C 0B 0A. The cast to uint32_t keeps
// sign bits out of the shifts. offset + 4 must not exceed the size of `bytes`, since operator[]
// does not check.
void PokeInt32(std::string& bytes, std::size_t offset, int32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
}

// Does not clear the document first, so a used one can be passed. Returns the file's bytes;
// `consumed`, if given, receives the count LoadEffectBytes reported.
std::string Load(EffectDocument& document, const EffectRecipe& recipe, long* consumed = nullptr) {
  std::string bytes = BuildEffectBytes(recipe);
  long read = LoadEffectBytes(document, bytes);
  if (consumed != nullptr) *consumed = read;
  return bytes;
}

TEST(EffectLoad, RichFileFillsEveryField) {
  EffectRecipe recipe = RichEffectRecipe();
  EffectDocument loaded;
  long consumed = 0;
  std::string bytes = Load(loaded, recipe, &consumed);
  // Rules out a load that stops early with the last fields left unread.
  EXPECT_EQ(consumed, static_cast<long>(bytes.size()));
  EXPECT_TRUE(loaded.IsComplete());
  EffectDocument expected;
  FillFromRecipe(expected, recipe);
  EXPECT_TRUE(SameFields(expected, loaded));
}

// The wrong version word stops the load after its 4 bytes: the document is reset and empty,
// and what Reset leaves alone (texts, tolerance, auxInt1, line count, list kinds) survives.
TEST(EffectLoad, VersionOtherThanOneReadsOnlyTheVersionWord) {
  EffectRecipe earlier = RichEffectRecipe();
  EffectDocument document;
  Load(document, earlier);
  // Without a complete first load there would be nothing left over to observe.
  ASSERT_TRUE(document.IsComplete());

  // Same content as the first file except for the version word, so the early stop can only come
  // from that word.
  EffectRecipe wrong = RichEffectRecipe();
  wrong.version = 2;
  long consumed = 0;
  Load(document, wrong, &consumed);

  EXPECT_EQ(consumed, 4);
  EXPECT_FALSE(document.IsComplete());
  // A new document stands for everything that is reset. The lines below put back what survives and
  // the rejected version 2, which is stored all the same. The lists keep their kinds but are
  // expected to be empty.
  EffectDocument expected;
  expected.version = 2;
  expected.tracer().tolerance = earlier.tolerance;
  expected.auxInt1 = earlier.auxInt1;
  expected.tracer().SetLineCount(earlier.lineCount);
  for (int position = 1; position <= 4; ++position) {
    expected.elements().List(position).kind =
        earlier.listKinds[static_cast<std::size_t>(position - 1)];
  }
  expected.author = earlier.texts[EffectText::kAuthor];
  expected.description = earlier.texts[EffectText::kDescription];
  expected.settings = earlier.texts[EffectText::kSettings];
  expected.extraInfo = earlier.texts[EffectText::kExtraInfo];
  EXPECT_TRUE(SameFields(expected, document));
}

// The size is 4 for the version, 60 for the settings, 4 * 8 for the list headers, 57 for the
// trailer and 4 * 5 for the empty texts. The trailer ends at 153 with accuracy and steps, 4 bytes
// each, hence 145 and 149.
TEST(EffectLoad, MinimalFileIs173BytesWithAccuracyAt145AndStepsAt149) {
  std::string bytes = BuildEffectBytes(EffectRecipe{});
  ASSERT_EQ(bytes.size(), 173u);
  PokeInt32(bytes, 145, 0x02);
  // Four different bytes, so a shifted or byte-swapped read would give another number.
  PokeInt32(bytes, 149, 0x0A0B0C0D);
  EffectDocument loaded;
  EXPECT_EQ(LoadEffectBytes(loaded, bytes), 173);
  EXPECT_TRUE(loaded.IsComplete());
  // Apart from these two fields, a default recipe has to load as a new document. A default changed
  // in one therefore has to change in the other.
  EffectDocument expected;
  expected.accuracy = 2;
  expected.steps = 0x0A0B0C0D;
  EXPECT_TRUE(SameFields(expected, loaded));
}

// Records follow each other without gaps: 288 bytes for a uniform flow (its angle last),
// 280 for the others, whatever position the list holds; the file's kind code picks the class.
class EffectLoadListKinds : public ::testing::TestWithParam<std::array<int32_t, 4>> {};

TEST_P(EffectLoadListKinds, KindCodesFromTheFileDecideClassAndRecordSize) {
  EffectRecipe recipe = RichEffectRecipe();
  recipe.listKinds = GetParam();
  std::size_t recordBytes = 0;
  for (std::size_t list = 0; list < 4; ++list) {
    // The size follows the kind code, not the position: under {3, 2, 1, 0} the 288-byte records
    // are those of list 4.
    recordBytes += recipe.lists[list].size() *
                   (recipe.listKinds[list] == CodeOf(ElementKind::kUniformFlow) ? 288 : 280);
  }
  EffectDocument loaded;
  long consumed = 0;
  std::string bytes = Load(loaded, recipe, &consumed);
  std::size_t textBytes = 0;
  for (const std::string& text : recipe.texts) textBytes += 4 + text.size() + 1;
  // 96 covers the version, the settings and the four list headers; 57 is the trailer. Checking the
  // built size first keeps a fault in the builder from looking like one in the load.
  ASSERT_EQ(bytes.size(), 96 + recordBytes + 57 + textBytes);
  EXPECT_EQ(consumed, static_cast<long>(bytes.size()));
  EXPECT_TRUE(loaded.IsComplete());
  for (int position = 1; position <= 4; ++position) {
    const ElementList& list = loaded.elements().List(position);
    const auto index = static_cast<std::size_t>(position - 1);
    EXPECT_EQ(list.kind, recipe.listKinds[index]);
    ASSERT_EQ(list.count, static_cast<int32_t>(recipe.lists[index].size()));
    for (int32_t i = 0; i < list.count; ++i)
      EXPECT_EQ(CodeOf(list[i].Kind()), list.kind) << position << "/" << i;
  }
  EffectDocument expected;
  FillFromRecipe(expected, recipe);
  EXPECT_TRUE(SameFields(expected, loaded));
}

// The order by position, its reverse, and two orders in which lists share a kind.
INSTANTIATE_TEST_SUITE_P(Orders, EffectLoadListKinds,
                         ::testing::Values(std::array<int32_t, 4>{0, 1, 2, 3},
                                           std::array<int32_t, 4>{3, 2, 1, 0},
                                           std::array<int32_t, 4>{3, 0, 0, 3},
                                           std::array<int32_t, 4>{1, 0, 2, 0}));

TEST(EffectLoad, CentresMoveToThePositionWhileEveryOtherEnvelopeFieldStaysAsStored) {
  for (int32_t kind = 0; kind <= 3; ++kind) {
    EffectRecipe recipe;
    ElementRecipe e;
    e.x = 7.5 + kind;
    e.y = -3.25;
    // Values other than 0 and 1, some negative, show that the flags are stored unchanged and not
    // reduced to truth values.
    e.flags = {2, -3, 4, -5, 6, 7};
    // The values differ by field and kind and run from 1000.5 to 4027.5, far from the position.
    // Neither a swapped field nor a centre left unmoved can match by chance.
    for (int i = 0; i < 28; ++i)
      e.block[static_cast<std::size_t>(i)] = 1000.0 * (kind + 1) + i + 0.5;
    recipe.listKinds[0] = kind;
    recipe.lists[0] = {e};
    EffectDocument loaded;
    Load(loaded, recipe);
    ASSERT_EQ(loaded.elements().List(1).count, 1);
    const Modulation& m = loaded.elements().List(1)[0].modulation;
    for (std::size_t k = 0; k < kEnvelopeFieldsInFileOrder.size(); ++k) {
      const EnvelopeFieldRef& field = kEnvelopeFieldsInFileOrder[k];
      // The first six fields are flags; field 6 is block[0].
      double stored = k < 6 ? e.flags[k] : e.block[k - 6];
      double expected = field.centre == EnvelopeFieldRef::kCentreX   ? e.x
                        : field.centre == EnvelopeFieldRef::kCentreY ? e.y
                                                                     : stored;
      EXPECT_EQ(field.get(m), expected) << "kind " << kind << ", " << field.name;
    }
  }
}

TEST(EffectLoad, ReservedWordOfAnElementRecordIsIgnored) {
  EffectRecipe plain = RichEffectRecipe();
  for (auto& list : plain.lists) {
    for (ElementRecipe& e : list) e.reserved = 1;
  }
  EffectDocument reference;
  Load(reference, plain);
  // The recipes differ from the reference in this word alone, so any influence it had on a
  // compared field would show.
  for (int32_t reserved : {0, -1, INT_MIN, 0x12345678}) {
    EffectRecipe odd = plain;
    for (auto& list : odd.lists) {
      for (ElementRecipe& e : list) e.reserved = reserved;
    }
    EffectDocument loaded;
    Load(loaded, odd);
    EXPECT_TRUE(loaded.IsComplete()) << reserved;
    EXPECT_TRUE(SameFields(reference, loaded)) << "reserved word " << reserved;
  }
}

// The second number in the file is minY for the trace bounds but maxX for the domain: 2 lands in
// minY, 20 in maxX. Eight distinct values make a mix-up of the two orders visible.
TEST(EffectLoad, DomainIsStoredByAxisAndTraceBoundsByCorner) {
  EffectRecipe recipe;
  recipe.traceBounds = {1.0, 2.0, 3.0, 4.0};
  recipe.domain = {10.0, 20.0, 30.0, 40.0};
  EffectDocument loaded;
  Load(loaded, recipe);
  EXPECT_EQ(loaded.tracer().traceBounds.minX, 1.0);
  EXPECT_EQ(loaded.tracer().traceBounds.minY, 2.0);
  EXPECT_EQ(loaded.tracer().traceBounds.maxX, 3.0);
  EXPECT_EQ(loaded.tracer().traceBounds.maxY, 4.0);
  EXPECT_EQ(loaded.domain.minX, 10.0);
  EXPECT_EQ(loaded.domain.maxX, 20.0);
  EXPECT_EQ(loaded.domain.minY, 30.0);
  EXPECT_EQ(loaded.domain.maxY, 40.0);
}

TEST(EffectLoad, TextEndsAtItsFirstZeroOrAfterItsLength) {
  struct Case {
    const char* name;
    std::string section;
    std::string text;
  };
  // The explicit sizes given to std::string matter, as a literal would otherwise end at its first
  // zero. In the fourth case the length 6 decides how many bytes are consumed, while the text
  // itself stops at "ab".
  const Case cases[] = {
      {"L = 0", TextSection(0, ""), ""},
      {"L = 1, a zero byte", TextSection(1, std::string(1, '\0')), ""},
      {"L = 6 without a zero", TextSection(6, "abcdef"), "abcdef"},
      {"a zero in the middle", TextSection(6, std::string("ab\0def", 6)), "ab"},
      {"bytes above 0x7F", TextSection(4, std::string("\xFF\x80\x01\0", 4)), "\xFF\x80\x01"},
  };
  // Readable as a fifth section: its length 5 covers "zzzz" and the first letter of "trailing". A
  // load that went on past the fourth text would return more than bytes.size().
  const std::string after = TextSection(5, "zzzz") + "trailing";
  for (const Case& c : cases) {
    // The case comes second of four, so consuming it to a wrong length would garble settings and
    // extraInfo.
    std::string bytes = BytesBeforeTexts(EffectRecipe{}) + TextSection(2, std::string("A\0", 2)) +
                        c.section + TextSection(6, "CCCCCC") +
                        TextSection(2, std::string("D\0", 2));
    EffectDocument loaded;
    EXPECT_EQ(LoadEffectBytes(loaded, bytes + after), static_cast<long>(bytes.size())) << c.name;
    EXPECT_TRUE(loaded.IsComplete()) << c.name;
    EXPECT_EQ(loaded.author, "A") << c.name;
    EXPECT_EQ(loaded.description, c.text) << c.name;
    EXPECT_EQ(loaded.settings, "CCCCCC") << c.name;
    EXPECT_EQ(loaded.extraInfo, "D") << c.name;
  }
}

// The settings record's integrator kind is installed by the load; the trailer's accuracy is
// only stored (the compiler applies it later).
TEST(EffectLoad, IntegratorKindOfTheSettingsRecordGovernsAfterLoading) {
  struct Case {
    int32_t kind;
    std::function<bool(const Integrator*)> isExpectedClass;
  };
  // Codes outside 0 to 3 leave no integrator, yet the code is kept and the load completes.
  const Case cases[] = {
      {0, [](const Integrator* i) { return dynamic_cast<const EulerIntegrator*>(i) != nullptr; }},
      {1,
       [](const Integrator* i) { return dynamic_cast<const MidpointIntegrator*>(i) != nullptr; }},
      {2,
       [](const Integrator* i) {
         // The second cast keeps an adaptive integrator from passing as kind 2, should it also be
         // an RK4Integrator.
         return dynamic_cast<const RK4Integrator*>(i) != nullptr &&
                dynamic_cast<const AdaptiveRK4Integrator*>(i) == nullptr;
       }},
      {3,
       [](const Integrator* i) {
         return dynamic_cast<const AdaptiveRK4Integrator*>(i) != nullptr;
       }},
      {7, [](const Integrator* i) { return i == nullptr; }},
      {-1, [](const Integrator* i) { return i == nullptr; }},
  };
  for (const Case& c : cases) {
    EffectRecipe recipe;
    recipe.integratorKind = c.kind;
    // Accuracy has to differ from the kind, or the test could not tell which one was installed.
    // Kind 3 with accuracy 2 must give the adaptive integrator, not RK4.
    recipe.accuracy = c.kind == 2 ? 0 : 2;
    EffectDocument loaded;
    Load(loaded, recipe);
    EXPECT_TRUE(loaded.IsComplete()) << c.kind;
    EXPECT_EQ(loaded.tracer().GetIntegratorKind(), c.kind);
    EXPECT_TRUE(c.isExpectedClass(loaded.tracer().GetIntegrator())) << "kind " << c.kind;
    EXPECT_EQ(loaded.accuracy, recipe.accuracy) << c.kind;
  }
}

// The recipe keeps its default kinds 0 to 3, so lists[0] to lists[3] become uniform flow, source,
// doublet and vortex.
TEST(EffectLoad, SetComputesEachKindsDerivedConstants) {
  const double halfPi = 1.5707963267948966;
  EffectRecipe recipe;
  recipe.lists[0] = {ElementRecipe{}};
  recipe.lists[0][0].strength = 3.0;
  recipe.lists[0][0].angle = halfPi;
  recipe.lists[1] = {ElementRecipe{}};
  recipe.lists[1][0].strength = 6.28318530717958;
  recipe.lists[2] = {ElementRecipe{}};
  recipe.lists[2][0].strength = -2.5;
  recipe.lists[3] = {ElementRecipe{}};
  recipe.lists[3][0].strength = 0.75;
  EffectDocument loaded;
  Load(loaded, recipe);
  ASSERT_TRUE(loaded.IsComplete());

  // A cast to a reference throws std::bad_cast for another class, which fails the test before any
  // field is read.
  const auto& uniform = dynamic_cast<const UniformFlow&>(loaded.elements().List(1)[0]);
  EXPECT_EQ(uniform.angle, halfPi);
  EXPECT_EQ(uniform.sinAngle, std::sin(halfPi));
  EXPECT_EQ(uniform.cosAngle, std::cos(halfPi));
  EXPECT_EQ(uniform.strengthSin, 3.0 * std::sin(halfPi));
  // The cosine of the rounded halfPi is about 6.1e-17, not 0, so the expectation repeats the
  // computation.
  EXPECT_EQ(uniform.strengthCos, 3.0 * std::cos(halfPi));

  const auto& source = dynamic_cast<const Source&>(loaded.elements().List(2)[0]);
  EXPECT_EQ(source.strengthOver2Pi, 1.0);  // 6.28318530717958 * 0.1591549430918955 rounds to 1

  const auto& doublet = dynamic_cast<const Doublet&>(loaded.elements().List(3)[0]);
  // Multiplies by the constant because EXPECT_EQ is exact, and dividing by pi could differ in the
  // last bit.
  EXPECT_EQ(doublet.strengthOverPi, -2.5 * flow::kOneOverPi);
  EXPECT_EQ(doublet.strengthOver2Pi, -2.5 * flow::kOneOver2Pi);

  const auto& vortex = dynamic_cast<const Vortex&>(loaded.elements().List(4)[0]);
  EXPECT_EQ(vortex.strengthOver2Pi, 0.75 * flow::kOneOver2Pi);
  EXPECT_EQ(vortex.strengthOver4Pi, 0.75 * flow::kOneOver4Pi);
}

}  // namespace
