/*
 * Checks Modulation::Factor, which multiplies together one term for each enabled flag: five
 * functions of the distance from a term's own centre and one random draw. Expected factors are
 * built from the same floating-point operations and, apart from NaN results and one near-zero
 * case, compared exactly, so a change of order or grouping shows up as a failure. The random term
 * advances the generator it is handed, so each test that evaluates a factor makes its own
 * flow::Random, and several also check its final state to count the draws.
 */
#include "flow/modulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "flow/modulation_fields.h"
#include "flow/random_generator.h"
#include "support/exact_double.h"

namespace {

constexpr double kDrawScale = 3.051850947599719e-05;  // 1/32767 as the envelope uses it
constexpr double kInf = std::numeric_limits<double>::infinity();

using Enable = void (*)(Modulation&);

// One switch per distance-based term, so a test can look at a term on its own.
struct DistanceTerm {
  const char* name;
  Enable enable;
};

// The order matters: EachDistanceTermAloneWithDefaults picks entries by index, from 0 for cosine
// to 4 for power. The lambdas capture nothing, so they convert to plain function pointers and the
// table can be constexpr.
constexpr DistanceTerm kDistanceTerms[] = {
    {"cosine", [](Modulation& m) { m.useCosine = 1; }},
    {"log", [](Modulation& m) { m.useLog = 1; }},
    {"exp", [](Modulation& m) { m.useExp = 1; }},
    {"linear", [](Modulation& m) { m.useLinear = 1; }},
    {"power", [](Modulation& m) { m.usePower = 1; }},
};

// The visitor turns every field into a double, so flags and parameters compare alike. Equal sizes
// plus a lookup of each expected name mean that the two sets of names match; a field added to the
// visitor but not to this table fails the size check.
TEST(Modulation, ConstructorGivesEveryFieldItsDefault) {
  const std::map<std::string, double> expected = {
      {"useCosine", 0},
      {"useLog", 0},
      {"useExp", 0},
      {"useLinear", 0},
      {"usePower", 0},
      {"useRandom", 0},
      {"cosineCentre.x", 0},
      {"cosineCentre.y", 0},
      {"cosineExtra1", 1},
      {"cosineOffset", 0},
      {"cosineAmplitude", 1},
      {"cosineExtra2", 0},
      {"cosineFrequency", 0.1570796326794895},
      {"logCentre.x", 0},
      {"logCentre.y", 0},
      {"logScale", 1},
      {"expCentre.x", 0},
      {"expCentre.y", 0},
      {"expOffset", 0},
      {"expScale", 1},
      {"linearCentre.x", 0},
      {"linearCentre.y", 0},
      {"linearExtra1", 1},
      {"linearOffset", 0},
      {"linearScale", 1},
      {"linearExtra2", 1},
      {"powerCentre.x", 0},
      {"powerCentre.y", 0},
      {"powerOffset", 0},
      {"powerScale", 1},
      {"powerExponent", 2},
      {"randomExtra", 1},
      {"randomOffset", 0},
      {"randomScale", 1},
  };
  Modulation block;
  std::map<std::string, double> seen;
  VisitModulationFields(
      block, [&seen](const char* name, auto& field) { seen[name] = static_cast<double>(field); });
  ASSERT_EQ(seen.size(), expected.size());
  for (const auto& [name, value] : expected) {
    // The lookup comes first because seen[name] would insert 0 for a missing name, which would
    // pass for the many fields whose default is 0.
    ASSERT_TRUE(seen.count(name)) << name;
    EXPECT_SAME_DOUBLE(value, seen[name]) << name;
  }
}

// A term that is off must be skipped, not computed and neutralised: with logScale 0 the log term
// at (0, 0) would be NaN, and multiplying by it would spoil the factor. The untouched state shows
// that no draw is taken either.
TEST(Modulation, AllFlagsOffGivesExactlyOneAndDrawsNothing) {
  Modulation block;
  // Parameters that would change every term, were any of them enabled.
  block.cosineAmplitude = 3.5;
  block.cosineOffset = -2;
  block.logScale = 0;
  block.expOffset = 9;
  block.linearScale = -4;
  block.powerExponent = -1;
  block.randomOffset = 7;
  const Vec2 points[] = {{0, 0}, {3, 4}, {-1e300, 1e300}, {kInf, 0}};
  flow::Random random;
  for (const Vec2& p : points) EXPECT_SAME_DOUBLE(1.0, block.Factor(p, random));
  EXPECT_EQ(random.state(), flow::kFreshRandomState);
}

// With the default parameters the terms reduce to cos(r * 0.157...) + 1, ln r, e^r, r and r
// squared, where r is the distance from (0, 0).
TEST(Modulation, EachDistanceTermAloneWithDefaults) {
  struct Case {
    const char* name;
    Enable enable;
    Vec2 point;
    double expected;
  };
  // The points come from 3-4-5 and 5-12-13 triangles, so r is a whole number without rounding:
  // {12, 16} gives 20. The mixed signs show that only the distance counts, and {1000, 0} makes the
  // exponential overflow to infinity.
  const Case cases[] = {
      {"cosine at centre", kDistanceTerms[0].enable, {0, 0}, 2.0},
      {"cosine at 20",
       kDistanceTerms[0].enable,
       {12, 16},
       std::cos(20.0 * 0.1570796326794895) + 1.0},
      {"cosine at 5", kDistanceTerms[0].enable, {3, -4}, std::cos(5.0 * 0.1570796326794895) + 1.0},
      {"log at centre", kDistanceTerms[1].enable, {0, 0}, -kInf},
      {"log at 5", kDistanceTerms[1].enable, {-3, 4}, std::log(5.0)},
      {"exp at centre", kDistanceTerms[2].enable, {0, 0}, 1.0},
      {"exp at 5", kDistanceTerms[2].enable, {3, 4}, std::exp(5.0)},
      {"exp far away", kDistanceTerms[2].enable, {1000, 0}, kInf},
      {"linear at centre", kDistanceTerms[3].enable, {0, 0}, 0.0},
      {"linear at 5", kDistanceTerms[3].enable, {3, 4}, 5.0},
      {"linear at 10", kDistanceTerms[3].enable, {-6, -8}, 10.0},
      {"power at centre", kDistanceTerms[4].enable, {0, 0}, 0.0},
      {"power at 5", kDistanceTerms[4].enable, {3, 4}, 25.0},
      {"power at 13", kDistanceTerms[4].enable, {5, -12}, 169.0},
  };
  flow::Random random;
  for (const Case& c : cases) {
    // A fresh block for each case, since enable only sets its own flag and leaves the others as
    // they are.
    Modulation block;
    c.enable(block);
    EXPECT_SAME_DOUBLE(c.expected, block.Factor(c.point, random)) << c.name;
  }
  // 20 * 0.157... is about 3.14159, where the cosine is close to -1, so adding 1 leaves only
  // rounding error. The result should be practically zero, hence an absolute tolerance.
  EXPECT_NEAR(
      0.0,
      [&random] {
        Modulation block;
        block.useCosine = 1;
        return block.Factor({12, 16}, random);
      }(),
      1e-15);
  EXPECT_EQ(random.state(), flow::kFreshRandomState);
}

// Factor passes infinities and NaN on to its caller. At distance 0 the logarithm is -inf, so
// logScale 1 gives -inf, -2 flips the sign to +inf, and 0 gives NaN because zero times infinity
// has no value.
TEST(Modulation, LogTermOnItsCentreIsInfiniteOrNaN) {
  flow::Random random;
  Modulation block;
  block.useLog = 1;
  EXPECT_SAME_DOUBLE(-kInf, block.Factor({0, 0}, random));
  block.logScale = -2;
  EXPECT_SAME_DOUBLE(kInf, block.Factor({0, 0}, random));
  block.logScale = 0;
  EXPECT_TRUE(std::isnan(block.Factor({0, 0}, random)));
  // A factor of 0 so far (a cosine term with no amplitude or offset) times -inf.
  block.logScale = 1;
  block.useCosine = 1;
  block.cosineAmplitude = 0;
  EXPECT_TRUE(std::isnan(block.Factor({0, 0}, random)));
}

// With scale 1 and offset 0 the term is the draw times kDrawScale, whatever the point. The first
// draws from state 1 are 41, 18467 and 6334, so the first factor is 41 * 3.05e-05, about 0.00125.
TEST(Modulation, RandomTermDrawsOncePerCallFromTheGivenGenerator) {
  Modulation block;
  block.useRandom = 1;
  flow::Random random;
  EXPECT_SAME_DOUBLE(0.0012512588885158849, block.Factor({5, 5}, random));
  EXPECT_SAME_DOUBLE(18467 * kDrawScale, block.Factor({0, 0}, random));
  EXPECT_SAME_DOUBLE(6334 * kDrawScale, block.Factor({-1, 2}, random));
  // Three calls, three draws: the state is now where three draws from 1 leave it.
  flow::Random threeDraws;
  for (int i = 0; i < 3; ++i) threeDraws.Next();
  EXPECT_EQ(random.state(), threeDraws.state());
  // The 60th draw of a run, 778, is one of the few where multiplying by the rounded
  // reciprocal and dividing by 32767 give different doubles.
  random = flow::Random();
  for (int i = 0; i < 59; ++i) random.Next();
  // Makes sure the draw is a telling one: were both results equal, the next check could not
  // distinguish multiplication from division.
  ASSERT_NE(778 * kDrawScale, 778 / 32767.0);
  EXPECT_SAME_DOUBLE(778 * kDrawScale, block.Factor({0, 0}, random));
}

// All six terms are on, so an extra field used by one of them would change the product. The point
// is off the shared centre (0, 0), where an infinite log term times a zero linear term would make
// the factor NaN.
TEST(Modulation, ExtraFieldsTakeNoPartInTheFactor) {
  Modulation block;
  block.useCosine = block.useLog = block.useExp = block.useLinear = block.usePower = 1;
  block.useRandom = 1;
  const Vec2 p{1.25, -0.5};
  flow::Random random;
  const double before = block.Factor(p, random);
  block.cosineExtra1 = -7;
  block.cosineExtra2 = 123;
  block.linearExtra1 = 0;
  block.linearExtra2 = -3;
  block.randomExtra = 99;
  // Both calls need the same draw, so the generator starts again from state 1; otherwise the
  // random term alone would change the factor.
  random = flow::Random();
  EXPECT_SAME_DOUBLE(before, block.Factor(p, random));
}

// A block moved to q and read at q + d must equal an unmoved block read at d. The old centres all
// differ, so one left behind or merely shifted by q would show. The coordinates add and subtract
// exactly (10 + 0.75 - 10 is 0.75), which allows an exact comparison.
TEST(Modulation, MoveCentresMeasuresEveryDistanceTermFromTheNewCentre) {
  const Vec2 q{10, -6};
  const Vec2 offsets[] = {{3, 4}, {0, 0}, {-5, 12}, {0.75, 1}};
  for (const DistanceTerm& term : kDistanceTerms) {
    Modulation moved;
    moved.cosineCentre = {1, 2};
    moved.logCentre = {-3, 4};
    moved.expCentre = {5, -6};
    moved.linearCentre = {7, 8};
    moved.powerCentre = {-9, -10};
    term.enable(moved);
    moved.MoveCentres(q);
    Modulation atOrigin;
    term.enable(atOrigin);
    for (const Vec2& d : offsets) {
      flow::Random random;
      EXPECT_SAME_DOUBLE(atOrigin.Factor(d, random), moved.Factor({q.x + d.x, q.y + d.y}, random))
          << term.name << " at offset (" << d.x << ", " << d.y << ")";
    }
  }
  Modulation block;
  block.MoveCentres(q);
  for (const Vec2* centre : {&block.cosineCentre, &block.logCentre, &block.expCentre,
                             &block.linearCentre, &block.powerCentre}) {
    EXPECT_SAME_DOUBLE(q.x, centre->x);
    EXPECT_SAME_DOUBLE(q.y, centre->y);
  }
}

// All six terms, each with a centre and parameters of its own, at a point where applying the
// terms in another order or grouping would round to a different double.
class ModulationAllTerms : public ::testing::Test {
 protected:
  // No two terms share a centre, so measuring from the wrong one changes the result, and p lies on
  // none of them, which keeps the logarithm finite. cosineFrequency keeps its default.
  void SetUp() override {
    block.useCosine = block.useLog = block.useExp = block.useLinear = block.usePower = 1;
    block.useRandom = 1;
    block.cosineCentre = {1, 2};
    block.cosineAmplitude = 0.77;
    block.cosineOffset = 1.3;
    block.logCentre = {-2, 5};
    block.logScale = 0.37;
    block.expCentre = {0.5, -1};
    block.expScale = 0.013;
    block.expOffset = 0.21;
    block.linearCentre = {4, 4};
    block.linearScale = 0.19;
    block.linearOffset = 0.77;
    block.powerCentre = {-3, -3};
    block.powerScale = 0.071;
    block.powerOffset = 0.5;
    block.powerExponent = 1.7;
    block.randomScale = 3.7;
    block.randomOffset = 0.05;
  }

  double Distance(const Vec2& centre) const {
    double dx = p.x - centre.x;
    double dy = p.y - centre.y;
    return std::sqrt(dy * dy + dx * dx);
  }
  // The six term values, the cosine one first, for the first draw of a run (41).
  void Terms(double t[6]) const {
    // The 1 is added to the cosine before the amplitude multiplies it; the expandedCosine
    // alternative below differs only in that.
    t[0] = (std::cos(Distance(block.cosineCentre) * block.cosineFrequency) + 1.0) *
               block.cosineAmplitude +
           block.cosineOffset;
    // The one term without an offset.
    t[1] = std::log(Distance(block.logCentre)) * block.logScale;
    t[2] = std::exp(Distance(block.expCentre)) * block.expScale + block.expOffset;
    t[3] = Distance(block.linearCentre) * block.linearScale + block.linearOffset;
    t[4] = std::pow(Distance(block.powerCentre), block.powerExponent) * block.powerScale +
           block.powerOffset;
    // The draw is scaled to 0..1 before randomScale applies: 41 becomes about 0.00125, times 3.7
    // is about 0.00463, plus 0.05 is about 0.0546.
    t[5] = (41 * kDrawScale) * block.randomScale + block.randomOffset;
  }

  Modulation block;
  Vec2 p{2.3, 0.7};
};

// Multiplies the terms into the factor one after the other, starting from the first.
double Chain(const double t[6]) {
  double m = t[0];
  // Nests the product as t[5] * (t[4] * (t[3] * (t[2] * (t[1] * t[0])))), which fixes where each
  // rounding happens.
  for (int i = 1; i < 6; ++i) m = t[i] * m;
  return m;
}

TEST_F(ModulationAllTerms, AppliesTheTermsInTheirFixedOrderAndGrouping) {
  double t[6];
  Terms(t);
  const double expected = Chain(t);

  // Alternatives a careless implementation might compute. Each is a different double at this
  // point, so the exact check below tells them apart.
  const double reversedTerms[6] = {t[5], t[4], t[3], t[2], t[1], t[0]};
  double foldedDrawScale[6];
  double expandedCosine[6];
  // Both alternatives start as copies, so each ends up differing from the expected chain in a
  // single term.
  for (int i = 0; i < 6; ++i) foldedDrawScale[i] = expandedCosine[i] = t[i];
  foldedDrawScale[5] = 41 * (kDrawScale * block.randomScale) + block.randomOffset;
  expandedCosine[0] =
      std::cos(Distance(block.cosineCentre) * block.cosineFrequency) * block.cosineAmplitude +
      block.cosineAmplitude + block.cosineOffset;
  double logScaleLast = t[0];
  // Scales the running factor by logScale before the logarithm multiplies it, in place of
  // finishing the log term first.
  logScaleLast = std::log(Distance(block.logCentre)) * (block.logScale * logScaleLast);
  for (int i = 2; i < 6; ++i) logScaleLast = t[i] * logScaleLast;
  // If one of these fails after the fixture's numbers change, the point no longer separates that
  // alternative and other numbers are needed.
  EXPECT_NE(expected, Chain(reversedTerms));
  EXPECT_NE(expected, Chain(foldedDrawScale));
  EXPECT_NE(expected, Chain(expandedCosine));
  EXPECT_NE(expected, logScaleLast);

  // A fresh generator makes the first draw 41, the one that Terms assumes.
  flow::Random random;
  EXPECT_SAME_DOUBLE(expected, block.Factor(p, random));
}

}  // namespace
