/*
 * Builds effects as recipes and checks saving from three sides. The first test turns each
 * generated recipe into bytes directly and into a document that is then saved, and compares the
 * two. The second loads the saved bytes back and compares fields, and the third loads a fixed
 * recipe and saves it again. The generator is seeded with a constant in each test, so a failing
 * effect number names the same effect on the next run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "document/effect_document.h"
#include "support/document_fields.h"
#include "support/document_io.h"
#include "support/effect_bytes.h"
#include "support/effect_samples.h"

namespace {

// Where each envelope centre's x sits in an element's block; its y follows.
constexpr std::size_t kCentres[] = {EnvelopeField::kCosineCentreX, EnvelopeField::kLogCentreX,
                                    EnvelopeField::kExpCentreX, EnvelopeField::kLinearCentreX,
                                    EnvelopeField::kPowerCentreX};

// Generates effects with arbitrary field values, special doubles (signed zeros, infinities,
// NaNs with payloads, subnormals) included. Reserved words are 1 and centres sit on their
// element, as a saved document writes them.
class EffectGenerator {
 public:
  explicit EffectGenerator(unsigned seed) : random_(seed) {}

  EffectRecipe Next() {
    EffectRecipe recipe;
    recipe.lineCount = Int();
    // The cast comes before the subtraction because Below returns an unsigned value: a draw of 0
    // must give -2, not wrap round. The kinds run from -2 to 4.
    recipe.integratorKind = static_cast<int32_t>(Below(7)) - 2;
    recipe.maxTracePoints = Int();
    recipe.timeStep = Real();
    recipe.tolerance = Real();
    for (double& v : recipe.traceBounds) v = Real();
    for (std::size_t list = 0; list < 4; ++list) {
      recipe.listKinds[list] = static_cast<int32_t>(Below(4));
      // The count is drawn once, in the loop's first clause, so a list gets 0 to 3 elements.
      for (uint64_t n = Below(4); n > 0; --n) recipe.lists[list].push_back(Element());
    }
    for (double& v : recipe.domain) v = Real();
    recipe.auxInt1 = Int();
    recipe.auxInt2 = Int();
    recipe.auxInt3 = Int();
    recipe.auxInt4 = Int();
    recipe.auxFlag = static_cast<uint8_t>(Below(256));
    recipe.accuracy = Int();
    recipe.steps = Int();
    for (std::string& text : recipe.texts) text = Text();
    return recipe;
  }

 private:
  // Gives 0 to n - 1; n must not be 0.
  uint64_t Below(uint64_t n) { return random_() % n; }
  // Keeps the low 32 bits of a draw, so negative and extreme values occur: low bits 0xFFFFFFFF
  // give -1.
  int32_t Int() { return static_cast<int32_t>(static_cast<uint32_t>(random_())); }

  // Six draws in ten give an ordinary number between -1000 and 1000; the four special kinds get
  // one in ten each.
  double Real() {
    switch (Below(10)) {
      case 0:
        return -0.0;
      case 1:
        return Below(2) == 0 ? std::numeric_limits<double>::infinity()
                             : -std::numeric_limits<double>::infinity();
      case 2: {
        // The mask keeps a random sign and mantissa. The constant sets every exponent bit and the
        // lowest mantissa bit, since a mantissa of zero would make the value an infinity instead
        // of a NaN.
        uint64_t bits = 0x7FF0000000000001ull | (random_() & 0x800FFFFFFFFFFFFFull);
        double nan;
        std::memcpy(&nan, &bits, sizeof nan);
        return nan;
      }
      case 3:
        // The factor is 1 to 1000, far too small to lift the smallest subnormal into the normal
        // range.
        return std::numeric_limits<double>::denorm_min() * static_cast<double>(Below(1000) + 1);
      default:
        return std::uniform_real_distribution<double>(-1000.0, 1000.0)(random_);
    }
  }

  ElementRecipe Element() {
    ElementRecipe e;
    e.x = Real();
    e.y = Real();
    e.strength = Real();
    e.modulated = Int();
    // About a third of the flags take any 32-bit value; the rest are 0 or 1.
    for (int32_t& flag : e.flags) flag = Below(3) == 0 ? Int() : static_cast<int32_t>(Below(2));
    for (double& v : e.block) v = Real();
    // Must follow the random fill of the block, which would otherwise overwrite the centres.
    // Saving writes the element's position there, so other values would make the expected bytes
    // differ.
    for (std::size_t centre : kCentres) {
      e.block[centre] = e.x;
      e.block[centre + 1] = e.y;
    }
    e.angle = Real();
    return e;
  }

  std::string Text() {
    std::string text(Below(40), ' ');
    for (char& c : text) c = static_cast<char>(Below(255) + 1);
    return text;
  }

  // Every draw advances this one engine, so adding or reordering draws in Next changes the rest of
  // that effect and all later ones.
  std::mt19937_64 random_;
};

::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  // When one string is the start of the other, the offset is the shorter length: "abc" against
  // "abcd" reports byte 3.
  return ::testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size()
                                       << ", first difference at byte " << at;
}

constexpr unsigned kGeneratedEffects = 200;

TEST(EffectSave, WritesExactlyTheBytesOfTheEffectItHolds) {
  EffectGenerator generator(20240601);
  // HasFailure ends the loop at the first bad effect, so one fault is not reported 200 times.
  for (unsigned i = 0; i < kGeneratedEffects && !HasFailure(); ++i) {
    EffectRecipe recipe = generator.Next();
    EffectDocument document;
    FillFromRecipe(document, recipe);
    EXPECT_TRUE(SameBytes(BuildEffectBytes(recipe), SaveEffectBytes(document))) << "effect " << i;
  }
}

// The document loaded back from its own file equals it in every field; it is loaded over an
// earlier effect so that nothing may linger from before.
TEST(EffectSave, LoadOfSaveReproducesEveryField) {
  EffectGenerator generator(7);
  for (unsigned i = 0; i < kGeneratedEffects && !HasFailure(); ++i) {
    EffectDocument original;
    FillFromRecipe(original, generator.Next());
    EffectDocument reloaded;
    LoadEffectBytes(reloaded, BuildEffectBytes(RichEffectRecipe()));
    std::string saved = SaveEffectBytes(original);
    // The load's result must equal the saved size, which shows that the file was read to its end.
    EXPECT_EQ(LoadEffectBytes(reloaded, saved), static_cast<long>(saved.size())) << "effect " << i;
    EXPECT_TRUE(reloaded.IsComplete()) << "effect " << i;
    EXPECT_TRUE(SameFields(original, reloaded)) << "effect " << i;
  }
}

// Saving a loaded file writes 1 in every reserved word and the element's position in every
// envelope centre, and keeps every other byte.
TEST(EffectSave, LoadedFileIsWrittenBackWithReservedWordOneAndCentresOnTheElements) {
  EffectRecipe stored = RichEffectRecipe();
  EffectDocument document;
  LoadEffectBytes(document, BuildEffectBytes(stored));
  EffectRecipe expected = stored;
  for (auto& list : expected.lists) {
    for (ElementRecipe& e : list) {
      e.reserved = 1;
      for (std::size_t centre : kCentres) {
        e.block[centre] = e.x;
        e.block[centre + 1] = e.y;
      }
    }
  }
  EXPECT_TRUE(SameBytes(BuildEffectBytes(expected), SaveEffectBytes(document)));
}

}  // namespace
