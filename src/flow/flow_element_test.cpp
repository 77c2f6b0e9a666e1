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

// The four operations of an element at one point, VelocityX first so the cache is filled.
struct Values {
  double streamFunction;
  double velocityX;
  double cachedVelocityY;
  double velocityY;
};

Values Evaluate(FlowElement& element, const Vec2& p) {
  Values v{};
  v.streamFunction = element.StreamFunction(p);
  v.velocityX = element.VelocityX(p);
  v.cachedVelocityY = element.CachedVelocityY();
  v.velocityY = element.VelocityY(p);
  return v;
}

// An envelope whose factor depends on the point and draws nothing.
Modulation LinearAndCosineEnvelope() {
  Modulation m;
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
    double cachedVelocityY;
  };
  const Case cases[] = {
      {ELEMENT_SOURCE, 1, {3, 4}, 0.01909859317102746, 0.02546479089470328},
      {ELEMENT_VORTEX, 1, {1, 0}, 0.0, -0.1591549430918955},
      {ELEMENT_DOUBLET, 1, {1, 0}, -0.1591549430918955, -0.0},
      {ELEMENT_UNIFORM_FLOW, 2, {7, -9}, 2.0, 0.0},
  };
  for (const Case& c : cases) {
    auto element = MakeFlowElement(c.kind, c.strength, {0, 0});
    EXPECT_SAME_DOUBLE(c.velocityX, element->VelocityX(c.point)) << ElementKindName(c.kind);
    EXPECT_SAME_DOUBLE(c.cachedVelocityY, element->CachedVelocityY()) << ElementKindName(c.kind);
  }
  // The doublet's y velocity on its axis is a negative zero, not a positive one.
  auto doublet = MakeFlowElement(ELEMENT_DOUBLET, 1, {0, 0});
  doublet->VelocityX({1, 0});
  EXPECT_TRUE(std::signbit(doublet->CachedVelocityY()));
  EXPECT_SAME_DOUBLE(6.0, MakeFlowElement(ELEMENT_UNIFORM_FLOW, 2, {0, 0})->StreamFunction({5, 3}));
}

TEST(FlowElement, SetDerivesTheConstantsFromTheRoundedReciprocals) {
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
  asBase.Set(10, {-1, 4});
  EXPECT_SAME_DOUBLE(10.0, uniform.strength);
  EXPECT_SAME_DOUBLE(-1.0, uniform.position.x);
  EXPECT_SAME_DOUBLE(3 * std::cos(0.5), uniform.strengthCos);
  EXPECT_SAME_DOUBLE(4.0, uniform.modulation.powerCentre.y);
}

TEST(FlowElement, SetMovesAllFiveEnvelopeCentresOntoThePosition) {
  Modulation envelope;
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
    ignoring->modulated = 0;
    flow::SetRandomState(1);
    for (const Vec2& d : kOffsets) {
      Values a = Evaluate(*plain, Plus(position, d));
      Values b = Evaluate(*ignoring, Plus(position, d));
      EXPECT_SAME_DOUBLE(a.streamFunction, b.streamFunction) << ElementKindName(kind);
      EXPECT_SAME_DOUBLE(a.velocityX, b.velocityX) << ElementKindName(kind);
      EXPECT_SAME_DOUBLE(a.cachedVelocityY, b.cachedVelocityY) << ElementKindName(kind);
      EXPECT_SAME_DOUBLE(a.velocityY, b.velocityY) << ElementKindName(kind);
    }
    EXPECT_EQ(flow::RandomState(), 1u) << ElementKindName(kind);
  }
}

// The distance in units in the last place between two finite doubles of the same sign.
uint64_t UlpDistance(double a, double b) {
  uint64_t ia = std::bit_cast<uint64_t>(a);
  uint64_t ib = std::bit_cast<uint64_t>(b);
  return ia > ib ? ia - ib : ib - ia;
}

TEST(FlowElement, ModulatedWithEveryTermOffMatchesUnmodulated) {
  const Modulation allOff;
  const Vec2 position{0.5, 1.5};
  for (ElementKind kind : kAllElementKinds) {
    auto plain = MakeFlowElement(kind, -1.3, position, 2.1);
    auto modulated = MakeFlowElement(kind, -1.3, position, 2.1, &allOff);
    for (const Vec2& d : kOffsets) {
      Values a = Evaluate(*plain, Plus(position, d));
      Values b = Evaluate(*modulated, Plus(position, d));
      EXPECT_SAME_DOUBLE(a.streamFunction, b.streamFunction) << ElementKindName(kind);
      EXPECT_SAME_DOUBLE(a.velocityY, b.velocityY) << ElementKindName(kind);
      if (kind == ELEMENT_DOUBLET) {
        // Multiplying by a cached 1 / r^4 instead of dividing may move the last place.
        EXPECT_LE(UlpDistance(a.velocityX, b.velocityX), 1u);
        EXPECT_LE(UlpDistance(a.cachedVelocityY, b.cachedVelocityY), 1u);
      } else {
        EXPECT_SAME_DOUBLE(a.velocityX, b.velocityX) << ElementKindName(kind);
        EXPECT_SAME_DOUBLE(a.cachedVelocityY, b.cachedVelocityY) << ElementKindName(kind);
      }
    }
  }
}

TEST(FlowElement, ModulatedUniformFlowScalesEveryValueByTheFactor) {
  Modulation linear;
  linear.useLinear = 1;  // factor 5 at (3, 4), as the flow stands at the origin
  auto element = MakeFlowElement(ELEMENT_UNIFORM_FLOW, 3, {0, 0}, 0.5, &linear);
  const auto& uniform = static_cast<const UniformFlow&>(*element);
  Values v = Evaluate(*element, {3, 4});
  EXPECT_SAME_DOUBLE(5 * uniform.strengthCos, v.velocityX);
  EXPECT_SAME_DOUBLE(5 * uniform.strengthSin, v.cachedVelocityY);
  EXPECT_SAME_DOUBLE(5 * uniform.strengthSin, v.velocityY);
  EXPECT_SAME_DOUBLE(5 * (4 * uniform.strengthCos - 3 * uniform.strengthSin), v.streamFunction);
}

TEST(FlowElement, CachedVelocityYBelongsToThePointOfTheLastVelocityX) {
  const Modulation envelope = LinearAndCosineEnvelope();
  const Vec2 position{-1, 2};
  for (ElementKind kind : kAllElementKinds) {
    for (const Modulation* m : {static_cast<const Modulation*>(nullptr), &envelope}) {
      auto element = MakeFlowElement(kind, 2.5, position, 1.1, m);
      Vec2 state = Plus(position, {3, 4});
      const Vec2 first = state;
      element->VelocityX(state);
      state = Plus(position, {-0.5, 0.2});  // the caller moves the point on
      const double cached = element->CachedVelocityY();
      const double atFirst = element->VelocityY(first);
      const double atMoved = element->VelocityY(state);
      // Only a plain uniform flow has the same y velocity everywhere.
      if (kind != ELEMENT_UNIFORM_FLOW || m != nullptr) {
        ASSERT_GT(std::fabs(atFirst - atMoved), 1e-3) << ElementKindName(kind);
      }
      // The cached form groups its products differently, so allow a few units in the last place.
      EXPECT_NEAR(atFirst, cached, 4e-16 * std::fabs(atFirst)) << ElementKindName(kind);
      EXPECT_SAME_DOUBLE(cached, element->CachedVelocityY()) << "a second read is the same";
    }
  }
}

TEST(FlowElement, RandomEnvelopeDrawsOncePerEnvelopeEvaluationAndNeverForCachedY) {
  Modulation random;
  random.useRandom = 1;
  struct Operation {
    const char* name;
    double (*call)(FlowElement&);
    uint32_t draws;
  };
  const Operation operations[] = {
      {"StreamFunction",
       [](FlowElement& e) {
         return e.StreamFunction({2, 3});
       },
       1},
      {"VelocityX",
       [](FlowElement& e) {
         return e.VelocityX({2, 3});
       },
       1},
      {"CachedVelocityY", [](FlowElement& e) { return e.CachedVelocityY(); }, 0},
      {"VelocityY",
       [](FlowElement& e) {
         return e.VelocityY({2, 3});
       },
       1},
  };
  for (ElementKind kind : kAllElementKinds) {
    auto element = MakeFlowElement(kind, 1, {0, 0}, 0.2, &random);
    element->VelocityX({1, 1});
    for (const Operation& op : operations) {
      flow::SetRandomState(1);
      op.call(*element);
      uint32_t expected = 1;
      for (uint32_t i = 0; i < op.draws; ++i) expected = expected * 214013u + 2531011u;
      EXPECT_EQ(flow::RandomState(), expected) << ElementKindName(kind) << " " << op.name;
    }
  }
  flow::SetRandomState(1);
}

TEST(FlowElement, VelocitiesAtTheElementsOwnPositionAreNaN) {
  const Modulation envelope = LinearAndCosineEnvelope();
  const Vec2 position{2, -3};
  for (ElementKind kind : {ELEMENT_SOURCE, ELEMENT_DOUBLET, ELEMENT_VORTEX}) {
    for (const Modulation* m : {static_cast<const Modulation*>(nullptr), &envelope}) {
      auto element = MakeFlowElement(kind, 1, position, 0, m);
      Values v = Evaluate(*element, position);
      EXPECT_TRUE(std::isnan(v.velocityX)) << ElementKindName(kind);
      EXPECT_TRUE(std::isnan(v.cachedVelocityY)) << ElementKindName(kind);
      EXPECT_TRUE(std::isnan(v.velocityY)) << ElementKindName(kind);
    }
  }
  EXPECT_SAME_DOUBLE(0.0, MakeFlowElement(ELEMENT_SOURCE, 1, position)->StreamFunction(position));
  EXPECT_TRUE(std::isnan(MakeFlowElement(ELEMENT_DOUBLET, 1, position)->StreamFunction(position)));
  EXPECT_SAME_DOUBLE(-kInf, MakeFlowElement(ELEMENT_VORTEX, 1, position)->StreamFunction(position));
  EXPECT_TRUE(std::isnan(MakeFlowElement(ELEMENT_VORTEX, 0, position)->StreamFunction(position)));
}

}  // namespace
