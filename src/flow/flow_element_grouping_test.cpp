// Each element operation against its formula written out in the one grouping it must use, at
// inputs where a neighbouring grouping rounds to a different double, so that a reordered
// product or quotient in the implementation cannot pass.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_constants.h"
#include "support/exact_double.h"
#include "support/flow_elements.h"

namespace {

enum Operation { STREAM, VELOCITY_X, VELOCITY_Y };

// The inputs of one evaluation as the formulas name them.
struct Terms {
  double x, y;    // the point
  double dx, dy;  // the point relative to the element
  double r2;      // dy*dy + dx*dx
  double m;       // the envelope factor at the point (1 when unmodulated)
  double over2Pi, overPi, over4Pi;
  double strengthCos, strengthSin;
};

using Formula = double (*)(const Terms&);

struct Case {
  const char* name;
  ElementKind kind;
  bool modulated;
  Operation operation;
  Formula formula;      // the grouping the element must use
  Formula alternative;  // a grouping that rounds differently at these inputs
};

const Case kCases[] = {
    // Source, k = strengthOver2Pi.
    {"source psi", ElementKind::kSource, true, STREAM,
     [](const Terms& t) { return (t.m * std::atan2(t.dy, t.dx)) * t.over2Pi; },
     [](const Terms& t) { return t.m * (std::atan2(t.dy, t.dx) * t.over2Pi); }},
    {"source u", ElementKind::kSource, false, VELOCITY_X,
     [](const Terms& t) { return t.dx * (t.over2Pi / t.r2); },
     [](const Terms& t) { return (t.dx * t.over2Pi) / t.r2; }},
    {"modulated source u", ElementKind::kSource, true, VELOCITY_X,
     [](const Terms& t) { return t.dx * ((t.m * t.over2Pi) / t.r2); },
     [](const Terms& t) { return t.dx * (t.m * (t.over2Pi / t.r2)); }},
    {"source v", ElementKind::kSource, false, VELOCITY_Y,
     [](const Terms& t) { return t.dy * (t.over2Pi / t.r2); },
     [](const Terms& t) { return (t.dy * t.over2Pi) / t.r2; }},
    {"modulated source v", ElementKind::kSource, true, VELOCITY_Y,
     [](const Terms& t) { return t.dy * ((t.m * t.over2Pi) / t.r2); },
     [](const Terms& t) { return ((t.dy * t.m) * t.over2Pi) / t.r2; }},

    // Doublet, k1 = strengthOverPi, k2 = strengthOver2Pi, r4 = r2 * r2.
    {"doublet psi", ElementKind::kDoublet, false, STREAM,
     [](const Terms& t) { return -((t.dy / t.r2) * t.over2Pi); },
     [](const Terms& t) { return -(t.dy * (t.over2Pi / t.r2)); }},
    {"modulated doublet psi", ElementKind::kDoublet, true, STREAM,
     [](const Terms& t) { return -((t.m * (t.dy / t.r2)) * t.over2Pi); },
     [](const Terms& t) { return -(t.m * ((t.dy / t.r2) * t.over2Pi)); }},
    {"doublet u", ElementKind::kDoublet, false, VELOCITY_X,
     [](const Terms& t) { return ((t.dy * t.dy - t.dx * t.dx) * t.over2Pi) / (t.r2 * t.r2); },
     [](const Terms& t) { return (((t.dy * t.dy - t.dx * t.dx) * t.over2Pi) / t.r2) / t.r2; }},
    {"modulated doublet u", ElementKind::kDoublet, true, VELOCITY_X,
     [](const Terms& t) {
       return ((t.dy * t.dy - t.dx * t.dx) * t.over2Pi) * (t.m / (t.r2 * t.r2));
     },
     [](const Terms& t) {
       return (((t.dy * t.dy - t.dx * t.dx) * t.over2Pi) * t.m) / (t.r2 * t.r2);
     }},
    {"doublet v", ElementKind::kDoublet, false, VELOCITY_Y,
     [](const Terms& t) { return -(((t.dx * t.dy) * t.overPi) / (t.r2 * t.r2)); },
     [](const Terms& t) { return -((t.dx * t.dy) * (t.overPi / (t.r2 * t.r2))); }},
    {"modulated doublet v", ElementKind::kDoublet, true, VELOCITY_Y,
     [](const Terms& t) { return -(((t.dx * t.dy) * (t.m / (t.r2 * t.r2))) * t.overPi); },
     [](const Terms& t) { return -((((t.dx * t.dy) * t.m) * t.overPi) / (t.r2 * t.r2)); }},

    // Vortex, k1 = strengthOver2Pi, k2 = strengthOver4Pi.
    {"vortex psi", ElementKind::kVortex, false, STREAM,
     [](const Terms& t) { return std::log(t.r2) * t.over4Pi; },
     [](const Terms& t) { return (2.0 * std::log(std::sqrt(t.r2))) * t.over4Pi; }},
    {"modulated vortex psi", ElementKind::kVortex, true, STREAM,
     [](const Terms& t) { return (t.m * std::log(t.r2)) * t.over4Pi; },
     [](const Terms& t) { return t.m * (std::log(t.r2) * t.over4Pi); }},
    {"vortex u", ElementKind::kVortex, false, VELOCITY_X,
     [](const Terms& t) { return t.dy * (t.over2Pi / t.r2); },
     [](const Terms& t) { return (t.dy * t.over2Pi) / t.r2; }},
    {"modulated vortex u", ElementKind::kVortex, true, VELOCITY_X,
     [](const Terms& t) { return t.dy * ((t.m * t.over2Pi) / t.r2); },
     [](const Terms& t) { return t.dy * (t.m * (t.over2Pi / t.r2)); }},
    {"vortex v", ElementKind::kVortex, false, VELOCITY_Y,
     [](const Terms& t) { return -(t.dx * (t.over2Pi / t.r2)); },
     [](const Terms& t) { return -((t.dx * t.over2Pi) / t.r2); }},
    {"modulated vortex v", ElementKind::kVortex, true, VELOCITY_Y,
     [](const Terms& t) { return -(t.dx * ((t.m * t.over2Pi) / t.r2)); },
     [](const Terms& t) { return -(((t.dx * t.m) * t.over2Pi) / t.r2); }},

    // Uniform flow: the absolute point, not the offset from the position.
    {"uniform psi", ElementKind::kUniformFlow, false, STREAM,
     [](const Terms& t) { return t.y * t.strengthCos - t.x * t.strengthSin; },
     [](const Terms& t) { return t.dy * t.strengthCos - t.dx * t.strengthSin; }},
    {"modulated uniform psi", ElementKind::kUniformFlow, true, STREAM,
     [](const Terms& t) { return t.m * (t.y * t.strengthCos - t.x * t.strengthSin); },
     [](const Terms& t) { return (t.m * t.y) * t.strengthCos - (t.m * t.x) * t.strengthSin; }},
};

constexpr double kStrength = 1.37;
constexpr double kAngle = 0.83;
constexpr Vec2 kPosition{0.3, -0.45};

// A point-dependent factor that draws nothing: 0.29 * r + 0.61 from the element.
Modulation Envelope() {
  Modulation m;
  m.useLinear = 1;
  m.linearScale = 0.29;
  m.linearOffset = 0.61;
  return m;
}

Terms TermsAt(const FlowElement& element, const Vec2& p) {
  Terms t{};
  t.x = p.x;
  t.y = p.y;
  t.dx = p.x - kPosition.x;
  t.dy = p.y - kPosition.y;
  t.r2 = t.dy * t.dy + t.dx * t.dx;
  flow::Random random;
  t.m = element.modulated != 0 ? element.modulation.Factor(p, random) : 1.0;
  t.over2Pi = kStrength * flow::kOneOver2Pi;
  t.overPi = kStrength * flow::kOneOverPi;
  t.over4Pi = kStrength * flow::kOneOver4Pi;
  t.strengthCos = kStrength * std::cos(kAngle);
  t.strengthSin = kStrength * std::sin(kAngle);
  return t;
}

double RunOperation(const FlowElement& element, Operation operation, const Vec2& p) {
  flow::Random random;
  switch (operation) {
    case STREAM:
      return element.StreamFunction(p, random);
    case VELOCITY_X:
      return element.Velocity(p, random).x;
    case VELOCITY_Y:
      return element.Velocity(p, random).y;
  }
  return 0.0;
}

// Points near and far; for every case at least one of them tells the two groupings apart.
constexpr Vec2 kPoints[] = {{1.7, 2.9},   {-2.3, 0.65}, {0.95, -3.1},  {4.4, 1.15},
                            {-0.7, -1.9}, {2.05, 0.3},  {-3.35, 2.45}, {0.55, 0.85}};

TEST(FlowElementGrouping, EveryOperationUsesItsOwnGroupingBitForBit) {
  const Modulation envelope = Envelope();
  for (const Case& c : kCases) {
    auto element =
        MakeFlowElement(c.kind, kStrength, kPosition, kAngle, c.modulated ? &envelope : nullptr);
    int telling = 0;
    for (const Vec2& p : kPoints) {
      const Terms t = TermsAt(*element, p);
      const double expected = c.formula(t);
      if (!SameDouble(expected, c.alternative(t))) ++telling;
      EXPECT_SAME_DOUBLE(expected, RunOperation(*element, c.operation, p))
          << c.name << " at (" << p.x << ", " << p.y << ")";
    }
    EXPECT_GT(telling, 0) << c.name << ": no point separates the two groupings";
  }
}

}  // namespace
