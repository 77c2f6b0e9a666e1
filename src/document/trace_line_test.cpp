#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "document/effect_document.h"
#include "flow/uniform_flow.h"
#include "flow/vortex.h"
#include "integrate/adaptive_rk4_integrator.h"

namespace {

struct Point {
  double x;
  double y;
};

std::vector<Point> Points(const PointList& list) {
  std::vector<Point> points;
  const PointNode* node = list.Head();
  for (int32_t i = 0; i < list.nodeCount && node; ++i, node = node->next.get()) {
    points.push_back({node->values[0], node->values[1]});
  }
  return points;
}

bool SameBits(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

void ExpectSamePoints(const std::vector<Point>& expected, const std::vector<Point>& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(SameBits(expected[i].x, actual[i].x) && SameBits(expected[i].y, actual[i].y))
        << "point " << i << ": expected (" << expected[i].x << ", " << expected[i].y << "), got ("
        << actual[i].x << ", " << actual[i].y << ")";
  }
}

// A document whose field is one uniform flow of `speed` along x (angle 0, so the velocity is
// exactly (speed, 0)), traced with the given integrator kind and time step 2 inside the default
// bounds (0, 0)-(640, 480).
class UniformFieldTrace : public ::testing::Test {
 protected:
  void UseField(double speed, int32_t kind) {
    document.elements().List(1).Append();
    static_cast<UniformFlow&>(document.elements().List(1)[0]).Set(speed, 0.0, Vec2{0.0, 0.0});
    document.tracer().SetIntegratorKind(kind);
    document.tracer().timeStep = 2.0;
  }

  EffectDocument document;
};

// Euler moves the point by exactly speed * 2 per step, so the expected line is a list of
// integers: the start, then every step until maxTracePoints further steps or the first point
// outside the bounds.
struct EulerCase {
  const char* name;
  double speed;
  double startX;
  int32_t maxTracePoints;
  int32_t pointCount;
  double lastX;
};

void PrintTo(const EulerCase& c, std::ostream* out) { *out << c.name; }

class EulerUniformLine : public UniformFieldTrace,
                         public ::testing::WithParamInterface<EulerCase> {};

TEST_P(EulerUniformLine, StopsAfterTheLimitOrTheFirstPointOutside) {
  const EulerCase& c = GetParam();
  UseField(c.speed, INTEGRATOR_EULER);
  document.tracer().maxTracePoints = c.maxTracePoints;
  document.tracer().SetLineCount(1);

  document.tracer().TraceLine(Vec2{c.startX, 100.0}, 0);

  std::vector<Point> expected;
  for (int32_t k = 0; k < c.pointCount; ++k)
    expected.push_back({c.startX + k * (2.0 * c.speed), 100.0});
  ExpectSamePoints(expected, Points(document.tracer().Line(0)));
  EXPECT_EQ(expected.back().x, c.lastX);
  // The state point stays at the last recorded point.
  EXPECT_EQ(document.tracer().point.x, c.lastX);
  EXPECT_EQ(document.tracer().point.y, 100.0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EulerUniformLine,
    ::testing::Values(
        // 640 lies on the boundary and counts as inside; 660 is outside, recorded and last.
        EulerCase{"RunsPastTheRightBoundary", 10.0, 100.0, 200, 29, 660.0},
        EulerCase{"LimitOfFivePoints", 10.0, 100.0, 5, 7, 220.0},
        EulerCase{"LimitZeroGivesStartAndOneStep", 10.0, 100.0, 0, 2, 120.0},
        EulerCase{"NegativeLimitGivesStartAndOneStep", 10.0, 100.0, -4, 2, 120.0},
        // 0 on the left boundary is inside too.
        EulerCase{"RunsPastTheLeftBoundary", -10.0, 100.0, 200, 7, -20.0},
        // The start is not tested; the point after the first step is always recorded.
        EulerCase{"StartAndFirstStepOutside", 10.0, 700.0, 200, 2, 720.0},
        EulerCase{"StartOutsideFirstStepInside", 10.0, -10.0, 200, 34, 650.0}),
    [](const ::testing::TestParamInfo<EulerCase>& testCase) { return testCase.param.name; });

TEST_F(UniformFieldTrace, ALineTracedAgainIsReplaced) {
  UseField(10.0, INTEGRATOR_EULER);
  document.tracer().SetLineCount(2);
  document.tracer().TraceLine(Vec2{100.0, 100.0}, 0);
  document.tracer().TraceLine(Vec2{100.0, 300.0}, 1);
  ASSERT_EQ(document.tracer().Line(0).nodeCount, 29);

  document.tracer().TraceLine(Vec2{500.0, 50.0}, 0);

  std::vector<Point> expected;
  for (double x = 500.0; x <= 660.0; x += 20.0) expected.push_back({x, 50.0});
  ExpectSamePoints(expected, Points(document.tracer().Line(0)));
  EXPECT_EQ(document.tracer().Line(0).pointCount, 9);
  EXPECT_EQ(document.tracer().Line(1).nodeCount, 29) << "the other line is untouched";
}

TEST_F(UniformFieldTrace, SetLineCountReplacesEveryList) {
  UseField(10.0, INTEGRATOR_EULER);
  document.tracer().SetLineCount(5);
  for (int32_t k = 0; k < 5; ++k) document.tracer().TraceLine(Vec2{100.0, 10.0 * k}, k);
  ASSERT_EQ(document.tracer().Line(4).nodeCount, 29);

  document.tracer().SetLineCount(3);

  EXPECT_EQ(document.tracer().lineCount, 3);
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_EQ(document.tracer().Line(k).nodeCount, 0) << "line " << k;
    EXPECT_EQ(document.tracer().Line(k).Head(), nullptr) << "line " << k;
  }
  // Index 4 is no longer a line, while index 2 still is.
  document.tracer().TraceLine(Vec2{100.0, 100.0}, 4);
  EXPECT_EQ(document.tracer().Line(4).nodeCount, 0);
  document.tracer().TraceLine(Vec2{100.0, 100.0}, 2);
  EXPECT_EQ(document.tracer().Line(2).nodeCount, 29);

  document.tracer().SetLineCount(0);
  EXPECT_EQ(document.tracer().lineCount, 0);
  EXPECT_EQ(document.tracer().Line(2).nodeCount, 0);
}

// Without an integrator, or for an index that names no line, TraceLine does nothing: the lines
// and the state point are left as they were.
struct IgnoredCase {
  const char* name;
  int32_t kind;
  int32_t lineIndex;
};

void PrintTo(const IgnoredCase& c, std::ostream* out) { *out << c.name; }

class IgnoredTrace : public UniformFieldTrace, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredTrace, LeavesEverythingAsItWas) {
  const IgnoredCase& c = GetParam();
  UseField(10.0, INTEGRATOR_EULER);
  document.tracer().SetLineCount(3);
  document.tracer().TraceLine(Vec2{100.0, 100.0}, 0);
  const std::vector<Point> before = Points(document.tracer().Line(0));
  document.tracer().SetIntegratorKind(c.kind);
  document.tracer().point = Vec2{7.0, 8.0};

  document.tracer().TraceLine(Vec2{300.0, 300.0}, c.lineIndex);

  ExpectSamePoints(before, Points(document.tracer().Line(0)));
  EXPECT_EQ(document.tracer().Line(1).nodeCount, 0);
  EXPECT_EQ(document.tracer().Line(2).nodeCount, 0);
  EXPECT_EQ(document.tracer().Line(c.lineIndex).nodeCount, c.lineIndex == 0 ? 29 : 0);
  EXPECT_EQ(document.tracer().lineCount, 3);
  EXPECT_EQ(document.tracer().point.x, 7.0);
  EXPECT_EQ(document.tracer().point.y, 8.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoredTrace,
    ::testing::Values(IgnoredCase{"NoIntegratorKind7", 7, 0},
                      IgnoredCase{"NoIntegratorKindMinus1", -1, 1},
                      IgnoredCase{"IndexMinus1", INTEGRATOR_EULER, -1},
                      IgnoredCase{"IndexEqualToLineCount", INTEGRATOR_EULER, 3},
                      IgnoredCase{"IndexFarOutside", INTEGRATOR_EULER, 1 << 30}),
    [](const ::testing::TestParamInfo<IgnoredCase>& testCase) { return testCase.param.name; });

TEST(TraceLineTest, ANotANumberPointStopsTheLine) {
  // At a vortex's own position every velocity is NaN, so the first step leaves a NaN point,
  // which counts as outside the bounds although no comparison with NaN is true.
  EffectDocument document;
  document.elements().List(4).Append();
  static_cast<Vortex&>(document.elements().List(4)[0]).Set(100.0, Vec2{200.0, 200.0});
  document.tracer().SetIntegratorKind(INTEGRATOR_RK4);
  document.tracer().SetLineCount(1);

  document.tracer().TraceLine(Vec2{200.0, 200.0}, 0);

  std::vector<Point> points = Points(document.tracer().Line(0));
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].x, 200.0);
  EXPECT_EQ(points[0].y, 200.0);
  EXPECT_TRUE(std::isnan(points[1].x));
  EXPECT_TRUE(std::isnan(points[1].y));
}

// Kind 3 takes the tracer's tolerance and the extents of the trace bounds, and every line starts
// with step size timeStep. In a uniform field every step-doubling error is exactly 0, so the
// adaptive integrator doubles its step after every step: moves of 20, 40, 80, ... along x.
TEST_F(UniformFieldTrace, AdaptiveLinesGetTheTracerToleranceAndScaleAndStartWithTimeStep) {
  UseField(10.0, INTEGRATOR_ADAPTIVE_RK4);
  document.tracer().traceBounds = Rect{-20.0, 30.0, 700.0, 530.0};
  document.tracer().tolerance = 1e-3;
  document.tracer().SetLineCount(2);
  auto* adaptive = dynamic_cast<AdaptiveRK4Integrator*>(document.tracer().GetIntegrator());
  ASSERT_NE(adaptive, nullptr);

  for (int32_t line = 0; line < 2; ++line) {
    const double startY = 100.0 + line;
    document.tracer().TraceLine(Vec2{100.0, startY}, line);

    std::vector<Point> expected{{100.0, startY}};
    double h = document.tracer().timeStep;
    while (expected.back().x <= 700.0) {
      expected.push_back({expected.back().x + 10.0 * h, startY});
      h += h;
    }
    ExpectSamePoints(expected,
                     Points(document.tracer().Line(line)));  // 100, 120, 160, 240, 400, 720
    EXPECT_EQ(adaptive->StepSize(), h) << "the integrator keeps the step its last Step left";
    EXPECT_EQ(adaptive->Tolerance(), 1e-3);
    ASSERT_EQ(adaptive->ErrorScale().size(), 2u);
    EXPECT_EQ(adaptive->ErrorScale()[0], 720.0);
    EXPECT_EQ(adaptive->ErrorScale()[1], 500.0);
  }
}

TEST(TraceLineTest, AdaptiveLineStopsMovingWhenTheBoundsHaveNoHeight) {
  // A zero extent gives a zero error-scale entry: the first attempt's y error is infinite, the
  // retry has step 0, and from then on the point stays where it started, inside the bounds,
  // until maxTracePoints further steps have been made.
  EffectDocument document;
  document.elements().List(4).Append();
  static_cast<Vortex&>(document.elements().List(4)[0]).Set(500.0, Vec2{300.0, 200.0});
  document.tracer().SetIntegratorKind(INTEGRATOR_ADAPTIVE_RK4);
  document.tracer().traceBounds = Rect{0.0, 100.0, 640.0, 100.0};
  document.tracer().maxTracePoints = 10;
  document.tracer().SetLineCount(1);

  document.tracer().TraceLine(Vec2{350.0, 100.0}, 0);

  ExpectSamePoints(std::vector<Point>(12, Point{350.0, 100.0}), Points(document.tracer().Line(0)));
  EXPECT_EQ(document.tracer().GetIntegrator()->StepSize(), 0.0);
}

}  // namespace
