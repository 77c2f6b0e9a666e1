// The integrators as the tracer holds them: bound to the state point through the document's
// own evaluators, in a uniform stream whose arithmetic is exact.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "document/effect_document.h"
#include "flow/random_generator.h"
#include "integrate/adaptive_rk4_integrator.h"
#include "support/allocation_probe.h"
#include "support/exact_double.h"
#include "support/pinned_stream.h"
#include "support/sweep_counts.h"

namespace {

// A document with one uniform stream pinned to (1.5, -0.5), whose
// envelope has only the random term with scale 0 and offset 1: the factor is exactly 1, yet
// every x-velocity evaluation draws one number. With dyadic start, step and velocity every
// kind's arithmetic is exact, so the move is exactly (u*h, v*h).
class UniformStreamSteps : public testing::TestWithParam<SweepCount> {
 protected:
  void SetUp() override {
    UniformFlow& stream = AddPinnedStream(document, u, v);
    stream.modulated = 1;
    stream.modulation.useRandom = 1;
    stream.modulation.randomScale = 0.0;
    stream.modulation.randomOffset = 1.0;
  }
  // Draws the document's generator made since it stood at `before`, found by stepping a copy
  // from there.
  int DrawsSince(uint32_t before) const {
    flow::Random replay(before);
    int draws = 0;
    while (replay.state() != document.tracer().random.state() && draws < 1000000) {
      replay.Next();
      ++draws;
    }
    return draws;
  }

  const double u = 1.5;
  const double v = -0.5;
  EffectDocument document;
};

TEST_P(UniformStreamSteps, OneStepMovesByVelocityTimesStepAndDrawsOncePerSweep) {
  const double h = 0.25;
  document.tracer().SetIntegratorKind(GetParam().kind);
  Integrator* integrator = document.tracer().GetIntegrator();
  integrator->SetStepSize(h);
  integrator->SetVariable(0, 3.0);
  integrator->SetVariable(1, 2.0);
  document.tracer().random = flow::Random(12345u);
  ASSERT_TRUE(document.tracer().StepIntegrator());

  EXPECT_EQ(document.tracer().point.x, 3.0 + u * h);
  EXPECT_EQ(document.tracer().point.y, 2.0 + v * h);
  EXPECT_EQ(DrawsSince(12345u), GetParam().sweeps);
}

TEST_P(UniformStreamSteps, StepAllocatesNothing) {
  document.tracer().SetIntegratorKind(GetParam().kind);
  Integrator* integrator = document.tracer().GetIntegrator();
  integrator->SetStepSize(0.25);
  AllocationProbe probe;
  for (int i = 0; i < 10; ++i) integrator->Step();
  EXPECT_EQ(probe.Largest(), 0u);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, UniformStreamSteps, testing::ValuesIn(kSweepsPerStep), KindName);

// In a uniform field the half and full steps agree exactly, so every call takes the step in
// force and doubles it for the next.
TEST(AdaptiveRK4Integrator, UniformFieldTakesTheStepInForceAndDoublesIt) {
  EffectDocument document;
  AddPinnedStream(document, 1.5, -0.5);
  ASSERT_EQ(document.tracer().GetIntegratorKind(), INTEGRATOR_ADAPTIVE_RK4);
  auto& integrator = static_cast<AdaptiveRK4Integrator&>(*document.tracer().GetIntegrator());
  integrator.SetStepSize(0.25);
  integrator.SetVariable(0, 10.0);
  integrator.SetVariable(1, 20.0);
  struct Call {
    double moveX, moveY, nextStep;
  } const calls[] = {{0.375, -0.125, 0.5}, {0.75, -0.25, 1.0}, {1.5, -0.5, 2.0}};
  for (const Call& call : calls) {
    const Vec2 before = document.tracer().point;
    integrator.Step();
    EXPECT_EQ(document.tracer().point.x - before.x, call.moveX);
    EXPECT_EQ(document.tracer().point.y - before.y, call.moveY);
    EXPECT_EQ(integrator.StepSize(), call.nextStep);
    EXPECT_EQ(integrator.PassIndex(), 0);
  }
}

TEST(DocumentEvaluators, ConstructorInstallsTheForwardPairOnItsPointAndItsOwnElements) {
  EffectDocument document;
  FlowTracer& tracer = document.tracer();
  EXPECT_EQ(tracer.velocityX, &document.forwardField().X());
  EXPECT_EQ(tracer.velocityY, &document.forwardField().Y());
  EXPECT_EQ(document.forwardField().direction(), FieldDirection::kForward);
  EXPECT_EQ(tracer.velocityX->Variable(), &tracer.point.x);
  EXPECT_EQ(tracer.velocityY->Variable(), &tracer.point.y);
  document.elements().List(2).Append();
  document.elements().List(2)[0].Set(1.0, Vec2{0.0, 0.0});
  tracer.point = {3, 4};
  EXPECT_SAME_DOUBLE(0.01909859317102746, tracer.velocityX->Evaluate());
  EXPECT_SAME_DOUBLE(0.02546479089470328, tracer.velocityY->Evaluate());
}

TEST(EffectDocumentIntegrator, NewDocumentHoldsAnAdaptiveIntegratorOnItsPoint) {
  EffectDocument document;
  EXPECT_EQ(document.tracer().GetIntegratorKind(), INTEGRATOR_ADAPTIVE_RK4);
  Integrator* integrator = document.tracer().GetIntegrator();
  ASSERT_NE(integrator, nullptr);
  EXPECT_EQ(std::type_index(typeid(*integrator)), std::type_index(typeid(AdaptiveRK4Integrator)));
  integrator->SetVariable(0, 3.0);
  integrator->SetVariable(1, 4.0);
  EXPECT_EQ(document.tracer().point.x, 3.0);
  EXPECT_EQ(document.tracer().point.y, 4.0);
}

}  // namespace
