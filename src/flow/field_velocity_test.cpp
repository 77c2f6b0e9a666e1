#include "flow/field_velocity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "flow/element_set.h"
#include "flow/random_generator.h"
#include "support/allocation_probe.h"
#include "support/exact_double.h"
#include "support/flow_elements.h"

namespace {

constexpr double kDrawScale = 3.051850947599719e-05;

// Appends one element to the list at `position` (1 to 4) of `set`, of whatever kind that list
// now has, and fills it as the loader would: envelope and flag first, then Set.
FlowElement& AddElement(ElementSet& set, int position, double strength, Vec2 at, double angle = 0.0,
                        const Modulation* envelope = nullptr) {
  ElementList& list = set.List(position);
  list.Append();
  FlowElement& element = list[list.count - 1];
  if (envelope != nullptr) {
    element.modulation = *envelope;
    element.modulated = 1;
  }
  if (auto* uniform = dynamic_cast<UniformFlow*>(&element)) {
    uniform->Set(strength, angle, at);
  } else {
    element.Set(strength, at);
  }
  return element;
}

// The generator state after `draws` draws from `state`.
uint32_t StateAfter(uint32_t state, int draws) {
  for (int i = 0; i < draws; ++i) state = state * 214013u + 2531011u;
  return state;
}

// The forward and the reversed field over one state point, one element set and one generator,
// and their four derivatives.
class VelocityComponents : public ::testing::Test {
 protected:
  ElementSet set;
  Vec2 point;
  flow::Random random;
  FieldVelocity forward{point, set, random, FieldDirection::kForward};
  FieldVelocity reversed{point, set, random, FieldDirection::kReversed};
  Derivative& x = forward.X();
  Derivative& y = forward.Y();
  Derivative& reverseX = reversed.X();
  Derivative& reverseY = reversed.Y();
};

TEST_F(VelocityComponents, SourceGivesExactPairsAndYKeepsThePointOfTheLastX) {
  AddElement(set, 2, 1, {0, 0});
  struct Case {
    const char* name;
    Derivative* xComponent;
    Derivative* yComponent;
    Vec2 movedTo;  // where the point is between the x and the y evaluation
    double expectedX;
    double expectedY;
  };
  const Case cases[] = {
      {"forward", &x, &y, {3, 4}, 0.01909859317102746, 0.02546479089470328},
      {"forward, moved", &x, &y, {5, 4}, 0.01909859317102746, 0.02546479089470328},
      {"reverse", &reverseX, &reverseY, {3, 4}, -0.01909859317102746, -0.02546479089470328},
      {"reverse, moved", &reverseX, &reverseY, {5, 4}, -0.01909859317102746, -0.02546479089470328},
  };
  for (const Case& c : cases) {
    point = {3, 4};
    EXPECT_SAME_DOUBLE(c.expectedX, c.xComponent->Evaluate()) << c.name;
    point = c.movedTo;
    EXPECT_SAME_DOUBLE(c.expectedY, c.yComponent->Evaluate()) << c.name;
  }
  // The y of (5, 4) itself is different, so the moved cases did test the cache.
  point = {5, 4};
  x.Evaluate();
  EXPECT_NE(0.02546479089470328, y.Evaluate());
}

// Strength 2 pi makes a source's or vortex's constant exactly 1, so at distance 1 its velocity
// along the axis is the bare envelope factor; a doublet of strength 1 there gives -(1/2pi) m.
TEST_F(VelocityComponents, DoubletsReceiveTheirDrawBeforeSources) {
  Modulation envelope;
  envelope.useRandom = 1;
  AddElement(set, 2, 6.28318530717958, {0, 0}, 0, &envelope);
  AddElement(set, 3, 1, {0, 0}, 0, &envelope);
  point = {1, 0};
  const double kOneOver2Pi = 0.1591549430918955;
  EXPECT_SAME_DOUBLE(-kOneOver2Pi * (41 * kDrawScale) + 18467 * kDrawScale, x.Evaluate());
  EXPECT_SAME_DOUBLE(-(-kOneOver2Pi * (6334 * kDrawScale) + 26500 * kDrawScale),
                     reverseX.Evaluate());
}

TEST_F(VelocityComponents, VortexDrawsAfterSourcesAndUniformFlowsLast) {
  Modulation envelope;
  envelope.useRandom = 1;
  AddElement(set, 1, 1, {0, 0}, 0, &envelope);
  AddElement(set, 4, 6.28318530717958, {0, 0}, 0, &envelope);
  AddElement(set, 2, 6.28318530717958, {0, 0}, 0, &envelope);
  point = {0, 1};
  // x: the vortex's factor plus the uniform flow's; y: the source's alone.
  EXPECT_SAME_DOUBLE(18467 * kDrawScale + 6334 * kDrawScale, x.Evaluate());
  EXPECT_SAME_DOUBLE(41 * kDrawScale, y.Evaluate());
}

TEST_F(VelocityComponents, UniformFlowsAloneSumTheirConstantsInListOrder) {
  // 1e16 and -1e16 swallow or keep the small contribution depending on the order of addition.
  for (double strength : {1.0, 1e16, -1e16}) AddElement(set, 1, strength, {0, 0}, 0.5);
  const auto& list = set.List(1);
  auto component = [&list](int i, bool cosine) {
    const auto& u = static_cast<const UniformFlow&>(list[i]);
    return cosine ? u.strengthCos : u.strengthSin;
  };
  for (bool cosine : {true, false}) {
    const double inOrder =
        ((0.0 + component(0, cosine)) + component(1, cosine)) + component(2, cosine);
    const double backwards =
        ((0.0 + component(2, cosine)) + component(1, cosine)) + component(0, cosine);
    ASSERT_NE(inOrder, backwards);
    point = {-8, 13};
    const double gotX = x.Evaluate();
    EXPECT_SAME_DOUBLE(inOrder, cosine ? gotX : y.Evaluate());
  }
}

TEST_F(VelocityComponents, ListsAreSummedByPositionWhateverKindTheyHold) {
  // Every list made a list of uniform flows, so each one's contribution is set exactly.
  const double xParts[4] = {1, 1, 1e16, -1e16};  // positions 1 to 4
  const double yParts[4] = {1, 1, -1e16, 1e16};
  for (int position = 1; position <= 4; ++position) {
    set.List(position).kind = CodeOf(ElementKind::kUniformFlow);
    auto& u = static_cast<UniformFlow&>(AddElement(set, position, 1, {0, 0}));
    u.strengthCos = xParts[position - 1];
    u.strengthSin = yParts[position - 1];
  }
  const double expectedX = ((xParts[2] + xParts[1]) + xParts[3]) + xParts[0];
  const double expectedY = ((yParts[3] + yParts[2]) + yParts[1]) + yParts[0];
  // The other order gives another value in each case.
  ASSERT_NE(expectedX, ((xParts[3] + xParts[2]) + xParts[1]) + xParts[0]);
  ASSERT_NE(expectedY, ((yParts[2] + yParts[1]) + yParts[3]) + yParts[0]);
  EXPECT_SAME_DOUBLE(expectedX, x.Evaluate());
  EXPECT_SAME_DOUBLE(expectedY, y.Evaluate());
  EXPECT_SAME_DOUBLE(-expectedX, reverseX.Evaluate());
  EXPECT_SAME_DOUBLE(-expectedY, reverseY.Evaluate());
}

TEST_F(VelocityComponents, EmptySetGivesZeroAndTheReversePairNegativeZero) {
  struct Case {
    Derivative* component;
    double expected;
  };
  point = {3, 4};
  for (const Case& c :
       {Case{&x, 0.0}, Case{&y, 0.0}, Case{&reverseX, -0.0}, Case{&reverseY, -0.0}}) {
    EXPECT_SAME_DOUBLE(c.expected, c.component->Evaluate());
  }
  EXPECT_EQ(random.state(), flow::kFreshRandomState);
}

TEST_F(VelocityComponents, VariableIsTheAddressOfTheDrivenCoordinate) {
  EXPECT_EQ(x.Variable(), &point.x);
  EXPECT_EQ(reverseX.Variable(), &point.x);
  EXPECT_EQ(y.Variable(), &point.y);
  EXPECT_EQ(reverseY.Variable(), &point.y);
}

TEST_F(VelocityComponents, EachXEvaluationDrawsOncePerRandomElementAndYNever) {
  Modulation drawing;
  drawing.useRandom = 1;
  Modulation randomAndLinear = drawing;
  randomAndLinear.useLinear = 1;
  Modulation linear;
  linear.useLinear = 1;
  AddElement(set, 3, 1, {1, 1}, 0, &drawing);
  AddElement(set, 2, 1, {-1, 0}, 0, &randomAndLinear);
  AddElement(set, 4, 1, {0, 2}, 0, &linear);
  AddElement(set, 1, 1, {0, 0}, 0.3, &drawing);
  // A random envelope on an unmodulated element is never asked.
  AddElement(set, 1, 1, {0, 0}, 0.3, &drawing).modulated = 0;
  const int randomElements = 3;
  struct Case {
    const char* name;
    Derivative* component;
    int drawsPerEvaluation;
  };
  const Case cases[] = {{"x", &x, randomElements},
                        {"y", &y, 0},
                        {"reverse x", &reverseX, randomElements},
                        {"reverse y", &reverseY, 0}};
  point = {2.5, -1.5};
  x.Evaluate();
  for (const Case& c : cases) {
    for (int evaluations = 1; evaluations <= 3; ++evaluations) {
      const uint32_t before = random.state();
      for (int i = 0; i < evaluations; ++i) c.component->Evaluate();
      EXPECT_EQ(random.state(), StateAfter(before, evaluations * c.drawsPerEvaluation))
          << c.name << " x" << evaluations;
    }
  }
}

TEST_F(VelocityComponents, EvaluationAllocatesNothing) {
  Modulation everyTerm;
  everyTerm.useCosine = everyTerm.useLog = everyTerm.useExp = 1;
  everyTerm.useLinear = everyTerm.usePower = everyTerm.useRandom = 1;
  for (int position = 1; position <= 4; ++position) {
    AddElement(set, position, 1, {0, 0}, 0.25);
    AddElement(set, position, 1, {1, -1}, 0.25, &everyTerm);
  }
  double total = 0;
  const AllocationProbe probe;
  for (int i = 0; i < 100; ++i) {
    point = {0.5 + i, 0.25 * i};
    total += x.Evaluate();
    total += y.Evaluate();
    total += reverseX.Evaluate();
    total += reverseY.Evaluate();
  }
  EXPECT_EQ(probe.Largest(), 0u);
  EXPECT_TRUE(std::isfinite(total));
}

TEST_F(VelocityComponents, NonFiniteContributionsPassThroughTheSum) {
  AddElement(set, 2, 1, {3, 4});
  AddElement(set, 1, 2, {0, 0});
  point = {3, 4};
  EXPECT_TRUE(std::isnan(x.Evaluate()));
  EXPECT_TRUE(std::isnan(y.Evaluate()));
  EXPECT_TRUE(std::isnan(reverseX.Evaluate()));
}

}  // namespace
