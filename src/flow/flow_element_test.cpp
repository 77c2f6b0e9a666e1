/*
 * Checks the elements at chosen inputs: exact velocities, the constants that Set derives, the
 * effect of the envelope, the number of random draws and the values at singular points. The loops
 * build each kind through MakeFlowElement, where passing an envelope also turns modulation on. The
 * helpers start a fresh generator for each evaluation, so results do not depend on the order of
 * calls; tests that count draws hold a generator themselves and compare its state afterwards.
 */
#include "flow/flow_element.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "flow/random_generator.h"
#include "support/exact_double.h"
#include "support/flow_elements.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The operations of an element at one point, each with a generator of its own.
struct Values {
  double streamFunction;
  double velocityX;
  double velocityY;
};

// Both generators start in the same state, so an envelope with the random term would give the
// stream function and the velocity the same draw.
Values Evaluate(const FlowElement& element, const Vec2& p) {
  flow::Random forStream;
  flow::Random forVelocity;
  const Vec2 velocity = element.Velocity(p, forVelocity);
  return {element.StreamFunction(p, forStream), velocity.x, velocity.y};
}

Vec2 VelocityAt(const FlowElement& element, const Vec2& p) {
  flow::Random random;
  return element.Velocity(p, random);
}

double StreamAt(const FlowElement& element, const Vec2& p) {
  flow::Random random;
  return element.StreamFunction(p, random);
}

// An envelope whose factor depends on the point and draws nothing.
Modulation LinearAndCosineEnvelope() {
  Modulation m;
  // The linear term multiplies what the cosine term left in the factor. At r = 5 the cosine
  // argument is 5 * pi/20 = pi/4, giving (0.7071 + 1) * 0.6 = 1.024, and the linear term makes it
  // (5 * 0.3 + 0.1) * 1.024 = 1.639.
  m.useLinear = 1;
  m.linearScale = 0.3;
  m.linearOffset = 0.1;
  m.useCosine = 1;
  m.cosineAmplitude = 0.6;
  return m;
}

// Points around an element at `position`, none of them on it.
constexpr Vec2 kOffsets[] = {{3, 4}, {-1.5, 0.25}, {0.7, -2.2}, {-4, -3}, {0, 1}, {2, 0}};

Vec2 Plus(const Vec2& a, const Vec2& b) { return {a.x + b.x, a.y + b.y}; }

TEST(FlowElement, EdgeCaseVelocitiesAreExact) {
  struct Case {
    ElementKind kind;
    double strength;
    Vec2 point;
    double velocityX;
    double velocityY;
  };
  // The source at (3, 4) has r^2 = 25, so u = 3 * (0.15915 / 25) = 0.0190986. At (1, 0) the vortex
  // has dy = 0 and so no x velocity, while the doublet's u is (0 - 1) * 0.15915 and its v negates
  // a zero product.
  const Case cases[] = {
      {ElementKind::kSource, 1, {3, 4}, 0.01909859317102746, 0.02546479089470328},
      {ElementKind::kVortex, 1, {1, 0}, 0.0, -0.1591549430918955},
      {ElementKind::kDoublet, 1, {1, 0}, -0.1591549430918955, -0.0},
      {ElementKind::kUniformFlow, 2, {7, -9}, 2.0, 0.0},
  };
  for (const Case& c : cases) {
    auto element = MakeFlowElement(c.kind, c.strength, {0, 0});
    const Vec2 v = VelocityAt(*element, c.point);
    EXPECT_SAME_DOUBLE(c.velocityX, v.x) << ElementKindName(c.kind);
    EXPECT_SAME_DOUBLE(c.velocityY, v.y) << ElementKindName(c.kind);
  }
  // The doublet's y velocity on its axis is a negative zero, not a positive one.
  auto doublet = MakeFlowElement(ElementKind::kDoublet, 1, {0, 0});
  EXPECT_TRUE(std::signbit(VelocityAt(*doublet, {1, 0}).y));
  // The stream function is y * strengthCos - x * strengthSin, here 3 * 2 - 5 * 0 = 6.
  EXPECT_SAME_DOUBLE(6.0, StreamAt(*MakeFlowElement(ElementKind::kUniformFlow, 2, {0, 0}), {5, 3}));
}

TEST(FlowElement, SetDerivesTheConstantsFromTheRoundedReciprocals) {
  // This literal times kOneOver2Pi has to round to exactly 1, which ties the element to that
  // written-out constant.
  const double twoPi = 6.28318530717958;
  Source source;
  source.Set(twoPi, {1, 1});
  EXPECT_SAME_DOUBLE(1.0, source.strengthOver2Pi);
  Vortex vortex;
  vortex.Set(twoPi, {0, 0});
  EXPECT_SAME_DOUBLE(1.0, vortex.strengthOver2Pi);
  vortex.Set(1, {0, 0});
  EXPECT_SAME_DOUBLE(0.1591549430918955, vortex.strengthOver2Pi);
  EXPECT_SAME_DOUBLE(0.07957747154594776, vortex.strengthOver4Pi);
  Doublet doublet;
  // The expected values are written as products because dividing -3 by pi may round to a different
  // last place.
  doublet.Set(-3, {0, 0});
  EXPECT_SAME_DOUBLE(-3 * 0.318309886183791, doublet.strengthOverPi);
  EXPECT_SAME_DOUBLE(-3 * 0.1591549430918955, doublet.strengthOver2Pi);

  UniformFlow uniform;
  uniform.Set(3, 0.5, {2, 2});
  EXPECT_SAME_DOUBLE(0.5, uniform.angle);
  EXPECT_SAME_DOUBLE(std::sin(0.5), uniform.sinAngle);
  EXPECT_SAME_DOUBLE(std::cos(0.5), uniform.cosAngle);
  EXPECT_SAME_DOUBLE(3 * std::sin(0.5), uniform.strengthSin);
  EXPECT_SAME_DOUBLE(3 * std::cos(0.5), uniform.strengthCos);
  // The inherited two-argument form stores strength and position and derives nothing.
  FlowElement& asBase = uniform;
  // The strength becomes 10 while strengthCos stays at 3 * cos(0.5). FlowElement::Read makes the
  // same two-argument call, and then relies on ApplyStoredFields to recompute what depends on the
  // stored fields.
  asBase.Set(10, {-1, 4});
  EXPECT_SAME_DOUBLE(10.0, uniform.strength);
  EXPECT_SAME_DOUBLE(-1.0, uniform.position.x);
  EXPECT_SAME_DOUBLE(3 * std::cos(0.5), uniform.strengthCos);
  EXPECT_SAME_DOUBLE(4.0, uniform.modulation.powerCentre.y);
}

TEST(FlowElement, SetMovesAllFiveEnvelopeCentresOntoThePosition) {
  Modulation envelope;
  // The five centres start out different from one another and from the position, so one that Set
  // failed to move would keep its old value and show up below.
  envelope.cosineCentre = {1, 2};
  envelope.logCentre = {3, 4};
  envelope.expCentre = {5, 6};
  envelope.linearCentre = {7, 8};
  envelope.powerCentre = {9, 10};
  const Vec2 position{-2.5, 0.125};
  for (ElementKind kind : kAllElementKinds) {
    auto element = MakeFlowElement(kind, 1, position, 0.3, &envelope);
    const Modulation& m = element->modulation;
    for (const Vec2* centre :
         {&m.cosineCentre, &m.logCentre, &m.expCentre, &m.linearCentre, &m.powerCentre}) {
      EXPECT_SAME_DOUBLE(position.x, centre->x) << ElementKindName(kind);
      EXPECT_SAME_DOUBLE(position.y, centre->y) << ElementKindName(kind);
    }
  }
}

TEST(FlowElement, UnmodulatedElementIgnoresItsEnvelopeAndDrawsNothing) {
  Modulation envelope = LinearAndCosineEnvelope();
  envelope.useRandom = 1;
  envelope.useExp = 1;
  const Vec2 position{1, -2};
  for (ElementKind kind : kAllElementKinds) {
    auto plain = MakeFlowElement(kind, 1.75, position, 0.9);
    auto ignoring = MakeFlowElement(kind, 1.75, position, 0.9, &envelope);
    // Clearing the flag leaves the envelope's own switches on, so only the check of modulated can
    // keep the factor and its draw out of the result.
    ignoring->modulated = 0;
    flow::Random random;
    for (const Vec2& d : kOffsets) {
      Values a = Evaluate(*plain, Plus(position, d));
      const Vec2 p = Plus(position, d);
      const Vec2 b = ignoring->Velocity(p, random);
      EXPECT_SAME_DOUBLE(a.streamFunction, ignoring->StreamFunction(p, random))
          << ElementKindName(kind);
      EXPECT_SAME_DOUBLE(a.velocityX, b.x) << ElementKindName(kind);
      EXPECT_SAME_DOUBLE(a.velocityY, b.y) << ElementKindName(kind);
    }
    // One generator served every offset of this kind, so a single draw at any of them would have
    // moved its state.
    EXPECT_EQ(random.state(), flow::kFreshRandomState) << ElementKindName(kind);
  }
}

// The distance in units in the last place between two finite doubles of the same sign.
uint64_t UlpDistance(double a, double b) {
  // Bit patterns of finite doubles with one sign rise in step with their magnitude, so their
  // difference counts the doubles between them: 1.0 and 1.0 + 2^-52 are 1 apart. Subtracting the
  // smaller from the larger keeps the unsigned result from wrapping.
  uint64_t ia = std::bit_cast<uint64_t>(a);
  uint64_t ib = std::bit_cast<uint64_t>(b);
  return ia > ib ? ia - ib : ib - ia;
}

TEST(FlowElement, ModulatedWithEveryTermOffMatchesUnmodulated) {
  // With all six switches at 0 the factor stays at its starting value of 1.0, and multiplying by
  // that changes no bits.
  const Modulation allOff;
  const Vec2 position{0.5, 1.5};
  for (ElementKind kind : kAllElementKinds) {
    auto plain = MakeFlowElement(kind, -1.3, position, 2.1);
    auto modulated = MakeFlowElement(kind, -1.3, position, 2.1, &allOff);
    for (const Vec2& d : kOffsets) {
      Values a = Evaluate(*plain, Plus(position, d));
      Values b = Evaluate(*modulated, Plus(position, d));
      EXPECT_SAME_DOUBLE(a.streamFunction, b.streamFunction) << ElementKindName(kind);
      if (kind == ElementKind::kDoublet) {
        // Multiplying by 1 / r^4 instead of dividing may move the last place.
        EXPECT_LE(UlpDistance(a.velocityX, b.velocityX), 1u);
        // Zeros must agree in sign too: on the axis offsets (0, 1) and (2, 0) this velocity is
        // zero, and +0 and -0 are 2^63 apart by this measure.
        EXPECT_LE(UlpDistance(a.velocityY, b.velocityY), 1u);
      } else {
        EXPECT_SAME_DOUBLE(a.velocityX, b.velocityX) << ElementKindName(kind);
        EXPECT_SAME_DOUBLE(a.velocityY, b.velocityY) << ElementKindName(kind);
      }
    }
  }
}

TEST(FlowElement, ModulatedUniformFlowScalesEveryValueByTheFactor) {
  Modulation linear;
  linear.useLinear = 1;  // factor 5 at (3, 4), as the flow stands at the origin
  auto element = MakeFlowElement(ElementKind::kUniformFlow, 3, {0, 0}, 0.5, &linear);
  const auto& uniform = static_cast<const UniformFlow&>(*element);
  Values v = Evaluate(*element, {3, 4});
  EXPECT_SAME_DOUBLE(5 * uniform.strengthCos, v.velocityX);
  EXPECT_SAME_DOUBLE(5 * uniform.strengthSin, v.velocityY);
  // The factor multiplies the finished difference. Spreading the 5 over both products could round
  // differently and fail the exact comparison.
  EXPECT_SAME_DOUBLE(5 * (4 * uniform.strengthCos - 3 * uniform.strengthSin), v.streamFunction);
}

// Evaluation reads the element and changes nothing in it: the same point gives the same
// velocity again, whatever was evaluated in between.
TEST(FlowElement, EvaluationLeavesTheElementAsItWas) {
  const Modulation envelope = LinearAndCosineEnvelope();
  const Vec2 position{-1, 2};
  for (ElementKind kind : kAllElementKinds) {
    // The cast gives both entries of the braced list one type, without which the loop could not
    // deduce it.
    for (const Modulation* m : {static_cast<const Modulation*>(nullptr), &envelope}) {
      auto element = MakeFlowElement(kind, 2.5, position, 1.1, m);
      const Vec2 first = Plus(position, {3, 4});
      const Vec2 before = VelocityAt(*element, first);
      const Vec2 elsewhere = VelocityAt(*element, Plus(position, {-0.5, 0.2}));
      // The evaluation in between must give a clearly different velocity, or a result kept from it
      // would go unnoticed. An unmodulated uniform flow has the same velocity everywhere, so it is
      // exempt.
      if (kind != ElementKind::kUniformFlow || m != nullptr) {
        ASSERT_GT(std::fabs(before.y - elsewhere.y), 1e-3) << ElementKindName(kind);
      }
      const Vec2 again = VelocityAt(*element, first);
      EXPECT_SAME_DOUBLE(before.x, again.x) << ElementKindName(kind);
      EXPECT_SAME_DOUBLE(before.y, again.y) << ElementKindName(kind);
    }
  }
}

TEST(FlowElement, RandomEnvelopeDrawsOncePerEvaluationFromTheGivenGenerator) {
  Modulation random;
  random.useRandom = 1;
  for (ElementKind kind : kAllElementKinds) {
    auto element = MakeFlowElement(kind, 1, {0, 0}, 0.2, &random);
    flow::Random forStream(77);
    flow::Random forVelocity(77);
    flow::Random expected(77);
    // One step from the same seed is the expected state. Drawing separately for the x and y
    // velocity would leave forVelocity a step further on.
    expected.Next();
    element->StreamFunction({2, 3}, forStream);
    element->Velocity({2, 3}, forVelocity);
    EXPECT_EQ(forStream.state(), expected.state()) << ElementKindName(kind) << " StreamFunction";
    EXPECT_EQ(forVelocity.state(), expected.state()) << ElementKindName(kind) << " Velocity";
  }
}

// At the position r^2 is 0, so the source and vortex multiply a zero offset by an infinite
// quotient, and the doublet meets 0 / 0 or zero times infinity. The envelope does not hide this:
// its factor at r = 0 is (1 + 1) * 0.6 * 0.1 = 0.12, which is not zero. Uniform flow is left out
// because it never divides by r^2.
TEST(FlowElement, VelocitiesAtTheElementsOwnPositionAreNaN) {
  const Modulation envelope = LinearAndCosineEnvelope();
  const Vec2 position{2, -3};
  for (ElementKind kind : {ElementKind::kSource, ElementKind::kDoublet, ElementKind::kVortex}) {
    for (const Modulation* m : {static_cast<const Modulation*>(nullptr), &envelope}) {
      auto element = MakeFlowElement(kind, 1, position, 0, m);
      Values v = Evaluate(*element, position);
      EXPECT_TRUE(std::isnan(v.velocityX)) << ElementKindName(kind);
      EXPECT_TRUE(std::isnan(v.velocityY)) << ElementKindName(kind);
    }
  }
  // The source gives 0 because atan2(0, 0) is 0, whereas the doublet divides 0 by 0.
  EXPECT_SAME_DOUBLE(0.0, StreamAt(*MakeFlowElement(ElementKind::kSource, 1, position), position));
  EXPECT_TRUE(std::isnan(StreamAt(*MakeFlowElement(ElementKind::kDoublet, 1, position), position)));
  EXPECT_SAME_DOUBLE(-kInf,
                     StreamAt(*MakeFlowElement(ElementKind::kVortex, 1, position), position));
  // The logarithm of 0 is minus infinity. A positive strength keeps it so, but a strength of 0
  // multiplies it by zero and gives NaN.
  EXPECT_TRUE(std::isnan(StreamAt(*MakeFlowElement(ElementKind::kVortex, 0, position), position)));
}

}  // namespace
