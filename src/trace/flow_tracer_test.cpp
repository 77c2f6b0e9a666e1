/*
 * Checks how a tracer creates, replaces and drops its integrator as the kind changes, using two
 * scripted derivatives in place of a real field. The fixture installs the derivatives first, and
 * each test then selects a kind, which binds them to the new integrator. Constant slopes make the
 * result of a step the same for each integration method, so one set of expected numbers serves all
 * four classes.
 */
#include "trace/flow_tracer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <typeindex>
#include <typeinfo>

#include "integrate/adaptive_rk4_integrator.h"
#include "integrate/euler_integrator.h"
#include "integrate/midpoint_integrator.h"
#include "integrate/rk4_integrator.h"
#include "support/scripted_derivative.h"

namespace {

using ScriptedTracerDerivative = ScriptedDerivativeOf<Derivative>;

// A bare tracer whose evaluators are constant derivatives (2, -1) driving its point.
class TracerWithScriptedField : public testing::Test {
 protected:
  // Must run before a test calls SetIntegratorKind, which binds whatever velocityX and velocityY
  // hold at that moment.
  TracerWithScriptedField() {
    xDerivative.Drive(&tracer.point.x);
    yDerivative.Drive(&tracer.point.y);
    tracer.velocityX = &xDerivative;
    tracer.velocityY = &yDerivative;
  }

  // Declared before the tracer so that they are destroyed after it; its integrator holds their
  // addresses.
  ScriptedTracerDerivative xDerivative{ScriptedTracerDerivative::Constant(2.0)};
  ScriptedTracerDerivative yDerivative{ScriptedTracerDerivative::Constant(-1.0)};
  FlowTracer tracer;
  ScriptedTracerDerivative* x = &xDerivative;
  ScriptedTracerDerivative* y = &yDerivative;
};

struct KindClass {
  int32_t kind;
  std::type_index type;
};

const KindClass kKindClasses[] = {
    {INTEGRATOR_EULER, typeid(EulerIntegrator)},
    {INTEGRATOR_MIDPOINT, typeid(MidpointIntegrator)},
    {INTEGRATOR_RK4, typeid(RK4Integrator)},
    {INTEGRATOR_ADAPTIVE_RK4, typeid(AdaptiveRK4Integrator)},
};

// Found by GoogleTest through argument-dependent lookup, so a failing case shows its kind number
// instead of raw bytes.
void PrintTo(const KindClass& c, std::ostream* os) { *os << "kind " << c.kind; }

class SetIntegratorKind : public TracerWithScriptedField,
                          public testing::WithParamInterface<KindClass> {};

TEST_P(SetIntegratorKind, CreatesThatClassWithZeroStepBoundToThePoint) {
  tracer.SetIntegratorKind(GetParam().kind);
  EXPECT_EQ(tracer.GetIntegratorKind(), GetParam().kind);
  Integrator* integrator = tracer.GetIntegrator();
  ASSERT_NE(integrator, nullptr);
  // Dereferencing makes typeid report the dynamic type, so a class derived from the expected one
  // would not pass.
  EXPECT_EQ(std::type_index(typeid(*integrator)), GetParam().type);
  EXPECT_EQ(integrator->VariableCount(), 2);
  EXPECT_EQ(integrator->StepSize(), 0.0);

  // Values written through the integrator must appear in the tracer's own point, which shows that
  // both share the same storage.
  integrator->SetVariable(0, 7.5);
  integrator->SetVariable(1, -2.25);
  EXPECT_EQ(tracer.point.x, 7.5);
  EXPECT_EQ(tracer.point.y, -2.25);

  // The step runs on the tracer's evaluators and moves its point by (2, -1) * h.
  integrator->SetStepSize(0.5);
  // With h = 0.5, x goes from 7.5 to 7.5 + 2 * 0.5 = 8.5 and y from -2.25 to -2.25 - 0.5 = -2.75.
  // These values are exact in binary, so EXPECT_EQ is enough.
  ASSERT_TRUE(tracer.StepIntegrator());
  EXPECT_EQ(tracer.point.x, 8.5);
  EXPECT_EQ(tracer.point.y, -2.75);
  EXPECT_GT(x->Calls(), 0);
  // The number of evaluations depends on the method, so only equality between the two coordinates
  // is required.
  EXPECT_EQ(x->Calls(), y->Calls());
}

TEST_P(SetIntegratorKind, SameKindAgainReplacesTheIntegratorAndResetsItsStep) {
  tracer.SetIntegratorKind(GetParam().kind);
  tracer.GetIntegrator()->SetStepSize(0.5);
  tracer.SetIntegratorKind(GetParam().kind);
  EXPECT_EQ(tracer.GetIntegratorKind(), GetParam().kind);
  ASSERT_NE(tracer.GetIntegrator(), nullptr);
  EXPECT_EQ(tracer.GetIntegrator()->StepSize(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, SetIntegratorKind, testing::ValuesIn(kKindClasses));

// A kind with no integrator class is kept as given, the old integrator is gone, and stepping
// through the tracer refuses without touching the point or the evaluators.
TEST_F(TracerWithScriptedField, KindOutsideZeroToThreeLeavesNoIntegratorAndNothingSteps) {
  for (int32_t kind : {5, -1, 4}) {
    // Each round starts with a working integrator, so the null found below shows that the old one
    // was dropped.
    tracer.SetIntegratorKind(INTEGRATOR_RK4);
    tracer.GetIntegrator()->SetStepSize(0.5);
    tracer.point = Vec2{1.0, 2.0};
    const int callsBefore = x->Calls();

    tracer.SetIntegratorKind(kind);
    EXPECT_EQ(tracer.GetIntegratorKind(), kind);
    EXPECT_EQ(tracer.GetIntegrator(), nullptr);
    EXPECT_FALSE(tracer.StepIntegrator());
    EXPECT_EQ(tracer.point.x, 1.0);
    EXPECT_EQ(tracer.point.y, 2.0);
    EXPECT_EQ(x->Calls(), callsBefore);
    EXPECT_EQ(y->Calls(), callsBefore);
  }
  // An unsupported kind is not final: a valid one makes the tracer step again.
  tracer.SetIntegratorKind(INTEGRATOR_EULER);
  EXPECT_TRUE(tracer.StepIntegrator());
}

}  // namespace
