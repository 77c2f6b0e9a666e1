// FieldKernel against the reverse evaluators over the element classes: every lane count,
// generated element sets (every kind and envelope term, random terms, list kinds that differ
// from their positions), points spread over the domain and on the elements themselves.

#include "table/field_kernel.h"

#include <gtest/gtest.h>

#include <vector>

#include "flow/field_velocity.h"
#include "flow/random_generator.h"
#include "support/effect_samples.h"
#include "support/engine_inputs.h"
#include "support/exact_double.h"
#include "support/generated_effect.h"

namespace {

// Points over the recipe's domain and a little beyond, and every element's own position.
std::vector<Vec2> SamplePoints(const EffectRecipe& recipe) {
  std::vector<Vec2> points;
  const double minX = recipe.domain[DomainSide::kMinX], maxX = recipe.domain[DomainSide::kMaxX];
  const double minY = recipe.domain[DomainSide::kMinY], maxY = recipe.domain[DomainSide::kMaxY];
  for (int i = -1; i <= 5; ++i) {
    for (int j = -1; j <= 5; ++j)
      points.push_back({minX + (maxX - minX) * i / 4.3, minY + (maxY - minY) * j / 3.7});
  }
  for (const auto& list : recipe.lists) {
    for (const ElementRecipe& e : list) points.push_back({e.x, e.y});
  }
  return points;
}

// The reverse evaluators' pair at `p` with the generator at `state`; `state` moves on.
void ReferencePair(const ElementSet& elements, Vec2 p, flow::Random& random, double& u, double& v) {
  Vec2 point = p;
  FieldVelocity reversed(point, elements, random, FieldDirection::kReversed);
  u = reversed.X().Evaluate();
  v = reversed.Y().Evaluate();
}

// Evaluates the kernel on the points L at a time, each lane with its own generator state, and
// compares every lane with the reference pair from the same state.
template <std::size_t L>
void ExpectSameAsEvaluators(const ElementSet& elements, const std::vector<Vec2>& points) {
  const FieldKernel kernel(elements);
  for (std::size_t first = 0; first + L <= points.size(); first += L) {
    double x[L], y[L], u[L], v[L];
    flow::Random rng[L], expectedRng[L];
    for (std::size_t l = 0; l < L; ++l) {
      x[l] = points[first + l].x;
      y[l] = points[first + l].y;
      rng[l] = expectedRng[l] = flow::Random(0x1234567u * static_cast<uint32_t>(first + l + 1));
    }
    kernel.Velocities<L>(x, y, u, v, rng);
    for (std::size_t l = 0; l < L; ++l) {
      double expectedU, expectedV;
      ReferencePair(elements, points[first + l], expectedRng[l], expectedU, expectedV);
      SCOPED_TRACE(testing::Message() << L << " lanes, point " << first + l);
      EXPECT_SAME_DOUBLE(expectedU, u[l]);
      EXPECT_SAME_DOUBLE(expectedV, v[l]);
      EXPECT_EQ(rng[l].state(), expectedRng[l].state()) << "a different number of random draws";
    }
  }
}

void ExpectKernelMatches(const EffectRecipe& recipe) {
  const EngineInputs inputs(recipe);
  const std::vector<Vec2> points = SamplePoints(recipe);
  ExpectSameAsEvaluators<1>(inputs.elements, points);
  ExpectSameAsEvaluators<2>(inputs.elements, points);
  ExpectSameAsEvaluators<4>(inputs.elements, points);
  ExpectSameAsEvaluators<8>(inputs.elements, points);
}

TEST(FieldKernelTest, EqualsTheReverseEvaluatorsOnGeneratedEffects) {
  for (uint64_t seed = 0; seed < 60; ++seed) {
    CaseShape shape;
    shape.maxElements = 12;
    const GeneratedCase c = GenerateCase(seed, shape);
    SCOPED_TRACE(c.label);
    ExpectKernelMatches(c.recipe);
  }
}

// Lists whose kinds differ from their positions, with many elements and envelopes: runs of
// one kind and modulation are split wherever either changes.
TEST(FieldKernelTest, EqualsTheReverseEvaluatorsOnTheRichEffect) {
  ExpectKernelMatches(RichEffectRecipe());
}

TEST(FieldKernelTest, EqualsTheReverseEvaluatorsOnLongEnvelopeRuns) {
  ExpectKernelMatches(LongEnvelopeRunsRecipe());
}

// Leading unmodulated uniform flows are summed once; a modulated one between them keeps its
// place in the running total.
TEST(FieldKernelTest, UniformFlowsAroundAModulatedOneKeepTheirOrder) {
  EffectRecipe recipe;
  for (double strength : {0.1, 1e16, -1e16, 0.3}) {
    ElementRecipe e;
    e.strength = strength;
    e.angle = 0.7;
    recipe.lists[0].push_back(e);
  }
  recipe.lists[0][2].modulated = 1;
  recipe.lists[0][2].flags = {0, 0, 0, 1, 0, 1};  // linear and random terms
  ExpectKernelMatches(recipe);
  EXPECT_EQ(FieldKernel(EngineInputs(recipe).elements).RandomElementCount(), 1);
}

}  // namespace
