// Runs the built pfdtool trace on generated effects and checks its CSV against streamlines
// computed here directly from the flow and integrator formulas, without the project's classes.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "support/effect_bytes.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

struct P2 {
  double x;
  double y;
};

// The velocity at a point: (x component, y component).
using Field = std::function<P2(P2)>;

// The superposed velocity when only the list at `position` (1 uniform flows, 2 sources,
// 3 doublets, 4 vortices) holds elements, each list sum starting from 0: x sums the lists in
// the order 3, 2, 4, 1, y in the order 4, 3, 2, 1.
P2 Superpose(int position, P2 value) {
  double list[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  double listY[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  list[position] = 0.0 + value.x;
  listY[position] = 0.0 + value.y;
  return {((list[3] + list[2]) + list[4]) + list[1], ((listY[4] + listY[3]) + listY[2]) + listY[1]};
}

Field UniformField(double strength, double angle) {
  const double strengthCos = strength * std::cos(angle);
  const double strengthSin = strength * std::sin(angle);
  return [=](P2) { return Superpose(1, {strengthCos, strengthSin}); };
}

Field VortexField(double strength, P2 centre) {
  const double k = strength * 0.1591549430918955;
  return [=](P2 p) {
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    const double factor = k / (dy * dy + dx * dx);
    return Superpose(4, {dy * factor, -(dx * factor)});
  };
}

void EulerStep(const Field& f, double h, P2& p) {
  const P2 v = f(p);
  p.x = p.x + v.x * h;
  p.y = p.y + v.y * h;
}

// Classic RK4 in its incremental form: each stage moves the point from where the previous stage
// left it, the fourth stage comes back by k3, and the weighted sum is added last.
void RK4Step(const Field& f, double h, P2& p) {
  P2 v = f(p);
  const P2 k1{v.x * h, v.y * h};
  p = {p.x + 0.5 * k1.x, p.y + 0.5 * k1.y};
  v = f(p);
  const P2 k2{v.x * h, v.y * h};
  p = {p.x + 0.5 * (k2.x - k1.x), p.y + 0.5 * (k2.y - k1.y)};
  v = f(p);
  const P2 k3{v.x * h, v.y * h};
  p = {p.x + (k3.x - 0.5 * k2.x), p.y + (k3.y - 0.5 * k2.y)};
  v = f(p);
  const P2 k4{v.x * h, v.y * h};
  p = {p.x - k3.x, p.y - k3.y};
  const double w6 = 1.0 / 6.0;
  const double w3 = 1.0 / 3.0;
  p.x = p.x + ((k1.x + k4.x) * w6 + (k2.x + k3.x) * w3);
  p.y = p.y + ((k1.y + k4.y) * w6 + (k2.y + k3.y) * w3);
}

struct Tracing {
  int32_t kind;  // 0 Euler or 2 RK4
  double timeStep;
  int32_t maxTracePoints;
  double minX, minY, maxX, maxY;
};

bool Outside(const Tracing& t, P2 p) {
  return p.x > t.maxX || p.x < t.minX || p.y > t.maxY || p.y < t.minY || std::isnan(p.x) ||
         std::isnan(p.y);
}

// The start, the point after the first step, then one point per step while the last point is
// inside the bounds, for at most maxTracePoints further steps.
std::vector<P2> ReferenceLine(const Field& f, const Tracing& t, P2 start) {
  auto step = [&](P2& p) { t.kind == 0 ? EulerStep(f, t.timeStep, p) : RK4Step(f, t.timeStep, p); };
  std::vector<P2> line{start};
  P2 p = start;
  step(p);
  line.push_back(p);
  for (int32_t i = 1; i <= t.maxTracePoints && !Outside(t, p); ++i) {
    step(p);
    line.push_back(p);
  }
  return line;
}

std::string Shortest(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string ReferenceCsv(const Field& f, const Tracing& t, const std::vector<P2>& starts) {
  std::string csv = "line,point,x,y\n";
  for (size_t k = 0; k < starts.size(); ++k) {
    std::vector<P2> line = ReferenceLine(f, t, starts[k]);
    for (size_t i = 0; i < line.size(); ++i) {
      csv += std::to_string(k) + "," + std::to_string(i) + "," + Shortest(line[i].x) + "," +
             Shortest(line[i].y) + "\n";
    }
  }
  return csv;
}

EffectRecipe MakeEffect(const Tracing& t) {
  EffectRecipe effect;
  effect.integratorKind = t.kind;
  effect.timeStep = t.timeStep;
  effect.maxTracePoints = t.maxTracePoints;
  effect.traceBounds = {t.minX, t.minY, t.maxX, t.maxY};
  return effect;
}

ProgramRun Trace(const TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> all{"trace"};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(PFDTOOL_BINARY, all, dir.path());
}

// A uniform stream at an angle, so that every coordinate is a rounded product, traced with
// Euler and with RK4 from points inside, on the edge of and outside the bounds.
TEST(PfdtoolTrace, UniformStreamMatchesAnIndependentTrace) {
  const double strength = 7.25;
  const double angle = 0.6;
  for (int32_t kind : {0, 2}) {
    const Tracing t{kind, 1.5, 60, 0.0, 0.0, 640.0, 480.0};
    EffectRecipe effect = MakeEffect(t);
    ElementRecipe stream;
    stream.strength = strength;
    stream.angle = angle;
    effect.lists[0].push_back(stream);
    TempDir dir;
    dir.Write("e.pfd", BuildEffectBytes(effect));

    ProgramRun run = Trace(dir, {"e.pfd", "100,200", "620.5,470", "0,480", "700,-5"});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, ReferenceCsv(UniformField(strength, angle), t,
                                    {{100, 200}, {620.5, 470}, {0, 480}, {700, -5}}))
        << "integrator kind " << kind;
  }
}

// --max-points lowers the effect's own limit for the run and never raises it.
TEST(PfdtoolTrace, MaxPointsCapsEachLineBelowTheEffectsLimit) {
  const Tracing t{0, 1.5, 60, 0.0, 0.0, 640.0, 480.0};
  EffectRecipe effect = MakeEffect(t);
  ElementRecipe stream;
  stream.strength = 1.0;
  effect.lists[0].push_back(stream);
  TempDir dir;
  dir.Write("e.pfd", BuildEffectBytes(effect));
  for (int32_t cap : {0, 5, 60, 1000}) {
    Tracing capped = t;
    capped.maxTracePoints = std::min(cap, t.maxTracePoints);
    ProgramRun run =
        Trace(dir, {"--max-points", std::to_string(cap), "e.pfd", "100,200", "300,10"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, ReferenceCsv(UniformField(1.0, 0.0), capped, {{100, 200}, {300, 10}}))
        << "cap " << cap;
  }
}

// A vortex's streamlines are circles about it: RK4 keeps the radius and comes back to the start
// after one turn.
TEST(PfdtoolTrace, VortexStreamlineClosesOnItsCircle) {
  const P2 centre{320.0, 240.0};
  const double radius = 100.0;
  const double strength = 2.0 * 3.14159265358979 * radius * 10.0;  // speed 10 on the circle
  const Tracing t{2, 0.5, 300, 0.0, 0.0, 640.0, 480.0};
  EffectRecipe effect = MakeEffect(t);
  ElementRecipe vortex;
  vortex.x = centre.x;
  vortex.y = centre.y;
  vortex.strength = strength;
  effect.lists[3].push_back(vortex);
  TempDir dir;
  dir.Write("e.pfd", BuildEffectBytes(effect));
  const P2 start{centre.x + radius, centre.y};

  ProgramRun run = Trace(dir, {"e.pfd", "420,240"});

  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.out, ReferenceCsv(VortexField(strength, centre), t, {start}));

  // Read the points back from the CSV and check the geometry.
  std::vector<P2> points;
  size_t at = run.out.find('\n') + 1;
  while (at < run.out.size()) {
    size_t end = run.out.find('\n', at);
    std::string row = run.out.substr(at, end - at);
    size_t c2 = row.find(',', row.find(',') + 1);
    size_t c3 = row.find(',', c2 + 1);
    points.push_back({std::stod(row.substr(c2 + 1, c3 - c2 - 1)), std::stod(row.substr(c3 + 1))});
    at = end + 1;
  }
  ASSERT_EQ(points.size(), 302u) << "the circle never leaves the bounds";
  double turned = 0.0;
  double closest = 1e9;
  for (size_t i = 1; i < points.size(); ++i) {
    const double r = std::hypot(points[i].x - centre.x, points[i].y - centre.y);
    // RK4 drifts outward by about 5e-9 per step here; a wrong stage would drift far more.
    EXPECT_NEAR(r, radius, 1e-5) << "point " << i;
    const double a0 = std::atan2(points[i - 1].y - centre.y, points[i - 1].x - centre.x);
    const double a1 = std::atan2(points[i].y - centre.y, points[i].x - centre.x);
    const double delta =
        std::remainder(a0 - a1, 2.0 * std::numbers::pi);  // clockwise turn of this step
    EXPECT_GT(delta, 0.0) << "point " << i;
    turned += delta;
    if (turned > std::numbers::pi)
      closest = std::min(closest, std::hypot(points[i].x - start.x, points[i].y - start.y));
  }
  EXPECT_GT(turned, 2.0 * std::numbers::pi) << "the line makes more than one turn";
  // Points are 5 apart along the circle, so one of them lands within half of that of the start.
  EXPECT_LT(closest, 2.5 + 1e-3);
}

// Negative start points are start points, with or without "--".
struct NegativeCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<P2> starts;
};

void PrintTo(const NegativeCase& c, std::ostream* out) { *out << c.name; }

class PfdtoolTraceNegative : public ::testing::TestWithParam<NegativeCase> {};

TEST_P(PfdtoolTraceNegative, TakesThemAsStartPoints) {
  const NegativeCase& c = GetParam();
  const Tracing t{0, 2.0, 40, -50.0, -50.0, 50.0, 50.0};
  EffectRecipe effect = MakeEffect(t);
  ElementRecipe stream;
  stream.strength = 3.0;
  stream.angle = 0.25;
  effect.lists[0].push_back(stream);
  TempDir dir;
  dir.Write("e.pfd", BuildEffectBytes(effect));

  ProgramRun run = Trace(dir, c.args);

  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, ReferenceCsv(UniformField(3.0, 0.25), t, c.starts));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, PfdtoolTraceNegative,
    ::testing::Values(
        NegativeCase{"WithoutSeparator", {"e.pfd", "-10.5,4", "20,-3"}, {{-10.5, 4}, {20, -3}}},
        NegativeCase{
            "SeparatorAfterTheEffect", {"e.pfd", "--", "-10.5,4", "20,-3"}, {{-10.5, 4}, {20, -3}}},
        NegativeCase{"SeparatorBeforeTheEffect",
                     {"--", "e.pfd", "-10.5,4", "20,-3"},
                     {{-10.5, 4}, {20, -3}}},
        NegativeCase{"LeadingPointAndExponents",
                     {"e.pfd", "-.5,+3", "-1e1,-2E-1"},
                     {{-0.5, 3}, {-10, -0.2}}},
        NegativeCase{"NegativeZero", {"e.pfd", "-0,-0"}, {{-0.0, -0.0}}}),
    [](const ::testing::TestParamInfo<NegativeCase>& testCase) { return testCase.param.name; });

// Every failure: nothing on standard output, a non-zero exit code and a message naming the fault.
struct ErrorCase {
  const char* name;
  std::string effectBytes;  // written as e.pfd unless empty
  std::vector<std::string> args;
  int exitCode;
  std::string message;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

EffectRecipe WithKind(int32_t kind) {
  EffectRecipe effect;
  effect.integratorKind = kind;
  return effect;
}

EffectRecipe WithVersion(int32_t version) {
  EffectRecipe effect;
  effect.version = version;
  return effect;
}

class PfdtoolTraceError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(PfdtoolTraceError, ReportsTheFaultOnStandardError) {
  const ErrorCase& c = GetParam();
  TempDir dir;
  if (!c.effectBytes.empty()) dir.Write("e.pfd", c.effectBytes);

  ProgramRun run = Trace(dir, c.args);

  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

const std::string kGood = BuildEffectBytes(EffectRecipe{});

INSTANTIATE_TEST_SUITE_P(
    Cases, PfdtoolTraceError,
    ::testing::Values(
        ErrorCase{"MissingFile", "", {"e.pfd", "1,2"}, 2, "cannot open effect file 'e.pfd'"},
        ErrorCase{"Folder", "", {".", "1,2"}, 2, "cannot read effect file '.'"},
        ErrorCase{"CutShort",
                  kGood.substr(0, 40),
                  {"e.pfd", "1,2"},
                  3,
                  "'e.pfd' is not a complete effect file: cut short inside the flow settings at "
                  "byte 40\n"},
        ErrorCase{"BadVersionWord",
                  BuildEffectBytes(WithVersion(2)),
                  {"e.pfd", "1,2"},
                  3,
                  "not a complete effect file: version word 2 at byte 0\n"},
        ErrorCase{"IntegratorKind4",
                  BuildEffectBytes(WithKind(4)),
                  {"e.pfd", "1,2"},
                  4,
                  "integrator kind 4"},
        ErrorCase{"IntegratorKindMinus1",
                  BuildEffectBytes(WithKind(-1)),
                  {"e.pfd", "1,2"},
                  4,
                  "integrator kind -1"},
        ErrorCase{"NoStartPoint", kGood, {"e.pfd"}, 1, "no start point"},
        ErrorCase{"OnlySeparator", kGood, {"e.pfd", "--"}, 1, "no start point"},
        ErrorCase{"OneNumber",
                  kGood,
                  {"e.pfd", "1,2", "3"},
                  1,
                  "start point '3' is not two finite numbers"},
        ErrorCase{
            "ThreeNumbers", kGood, {"e.pfd", "1,2,3"}, 1, "'1,2,3' is not two finite numbers"},
        ErrorCase{"NotANumber", kGood, {"e.pfd", "x,2"}, 1, "'x,2' is not two finite numbers"},
        ErrorCase{
            "TrailingText", kGood, {"e.pfd", "1,2px"}, 1, "'1,2px' is not two finite numbers"},
        ErrorCase{"EmptyCoordinate", kGood, {"e.pfd", ",2"}, 1, "',2' is not two finite numbers"},
        ErrorCase{"Infinity", kGood, {"e.pfd", "-inf,0"}, 1, "'-inf,0' is not two finite numbers"},
        ErrorCase{"NaN", kGood, {"e.pfd", "1,nan"}, 1, "'1,nan' is not two finite numbers"},
        ErrorCase{
            "Overflow", kGood, {"e.pfd", "1e999,0"}, 1, "'1e999,0' is not two finite numbers"},
        ErrorCase{"DoubleSign", kGood, {"e.pfd", "+-1,0"}, 1, "'+-1,0' is not two finite numbers"},
        // The start points are checked before the file is opened.
        ErrorCase{
            "BadPointAndMissingFile", "", {"e.pfd", "1;2"}, 1, "'1;2' is not two finite numbers"},
        ErrorCase{"NoEffectArgument", "", {}, 2, "effect is required; see 'pfdtool trace --help'"},
        // --max-points takes decimal digits only, like every other whole number.
        ErrorCase{"HexadecimalMaxPoints",
                  kGood,
                  {"--max-points", "0x10", "e.pfd", "1,2"},
                  2,
                  "--max-points: Value 0x10 is not a whole number"},
        ErrorCase{"ExponentMaxPoints",
                  kGood,
                  {"--max-points", "1e3", "e.pfd", "1,2"},
                  2,
                  "--max-points: Value 1e3 is not a whole number"}),
    [](const ::testing::TestParamInfo<ErrorCase>& testCase) { return testCase.param.name; });

TEST(PfdtoolTrace, HelpDescribesTheStartPointsAndExitCodes) {
  TempDir dir;
  ProgramRun top = RunProgram(PFDTOOL_BINARY, {"--help"}, dir.path());
  EXPECT_EQ(top.exitCode, 0);
  EXPECT_NE(top.out.find("trace"), std::string::npos) << top.out;

  ProgramRun help = Trace(dir, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* part : {"EFFECT", "X,Y", "line,point,x,y", "\"--\"", "--max-points",
                           "Exit codes", "18 not enough memory"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part << " in\n" << help.out;
  }
}

}  // namespace
