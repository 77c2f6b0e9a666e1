// The integrators as the tracer holds them: bound to the state point through the document's
// own evaluators, in a uniform stream whose arithmetic is exact.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>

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
    savedRandomState = flow::RandomState();
    UniformFlow& stream = AddPinnedStream(document, u, v);
    stream.modulated = 1;
    stream.modulation.useRandom = 1;
    stream.modulation.randomScale = 0.0;
    stream.modulation.randomOffset = 1.0;
  }
  void TearDown() override { flow::SetRandomState(savedRandomState); }

  // Draws made since the generator stood at `before`, found by stepping it again from there.
  static int DrawsSince(uint32_t before) {
    const uint32_t after = flow::RandomState();
    flow::SetRandomState(before);
    int draws = 0;
    while (flow::RandomState() != after && draws < 1000000) {
      flow::NextRandomDraw();
      ++draws;
    }
    return draws;
  }

  const double u = 1.5;
  const double v = -0.5;
  EffectDocument document;
  uint32_t savedRandomState = 0;
};

TEST_P(UniformStreamSteps, OneStepMovesByVelocityTimesStepAndDrawsOncePerSweep) {
  const double h = 0.25;
  document.SetIntegratorKind(GetParam().kind);
  Integrator* integrator = document.GetIntegrator();
  integrator->SetStepSize(h);
  integrator->SetVariable(0, 3.0);
  integrator->SetVariable(1, 2.0);
  flow::SetRandomState(12345u);
  ASSERT_TRUE(document.StepIntegrator());

  EXPECT_EQ(document.point.x, 3.0 + u * h);
  EXPECT_EQ(document.point.y, 2.0 + v * h);
  EXPECT_EQ(DrawsSince(12345u), GetParam().sweeps);
}

TEST_P(UniformStreamSteps, StepAllocatesNothing) {
  document.SetIntegratorKind(GetParam().kind);
  Integrator* integrator = document.GetIntegrator();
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
  ASSERT_EQ(document.GetIntegratorKind(), INTEGRATOR_ADAPTIVE_RK4);
  auto& integrator = static_cast<AdaptiveRK4Integrator&>(*document.GetIntegrator());
  integrator.SetStepSize(0.25);
  integrator.SetVariable(0, 10.0);
  integrator.SetVariable(1, 20.0);
  struct Call {
    double moveX, moveY, nextStep;
  } const calls[] = {{0.375, -0.125, 0.5}, {0.75, -0.25, 1.0}, {1.5, -0.5, 2.0}};
  for (const Call& call : calls) {
    const Vec2 before = document.point;
    integrator.Step();
    EXPECT_EQ(document.point.x - before.x, call.moveX);
    EXPECT_EQ(document.point.y - before.y, call.moveY);
    EXPECT_EQ(integrator.StepSize(), call.nextStep);
    EXPECT_EQ(integrator.PassIndex(), 0);
  }
}

TEST(FlowFieldEvaluators, ConstructorInstallsTheForwardPairOnItsPointAndItsOwnElements) {
  FlowField field;
  ASSERT_NE(dynamic_cast<VelocityX*>(field.velocityX.get()), nullptr);
  ASSERT_NE(dynamic_cast<VelocityY*>(field.velocityY.get()), nullptr);
  for (const VelocityComponent* c : std::initializer_list<const VelocityComponent*>{
           field.velocityX.get(), field.velocityY.get()}) {
    EXPECT_EQ(c->point, &field.point);
    EXPECT_EQ(c->elements, static_cast<ElementSet*>(&field));
  }
  field.List(2).Append();
  field.List(2)[0].Set(1.0, Vec2{0.0, 0.0});
  field.point = {3, 4};
  EXPECT_SAME_DOUBLE(0.01909859317102746, field.velocityX->Evaluate());
  EXPECT_SAME_DOUBLE(0.02546479089470328, field.velocityY->Evaluate());
}

}  // namespace
