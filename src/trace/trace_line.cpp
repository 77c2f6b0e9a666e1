// FlowTracer::TraceLine: records one streamline of the tracer's current field.

#include <cmath>

#include "integrate/adaptive_rk4_integrator.h"
#include "trace/flow_tracer.h"

namespace {

// Points on the border count as inside. NaN needs its own test because each comparison with it is
// false.
bool OutsideBounds(const Vec2& p, const Rect& bounds) {
  return p.x > bounds.maxX || p.x < bounds.minX || p.y > bounds.maxY || p.y < bounds.minY ||
         std::isnan(p.x) || std::isnan(p.y);
}

}  // namespace

void FlowTracer::TraceLine(const Vec2& start, int32_t lineIndex) {
  if (integrator) TraceLineWith(*integrator, start, lineIndex);
}

// The stepper must drive this tracer's point, since the recorded positions are read from there.
// The list gets the start, one unconditional step and up to maxTracePoints more, so a limit of
// 1000 gives at most 1002 points.
void FlowTracer::TraceLineWith(Integrator& stepper, const Vec2& start, int32_t lineIndex) {
  if (lineIndex < 0 || lineIndex >= lineCount) return;
  if (auto* adaptive = dynamic_cast<AdaptiveRK4Integrator*>(&stepper)) {
    const double scale[2] = {traceBounds.maxX - traceBounds.minX,
                             traceBounds.maxY - traceBounds.minY};
    adaptive->SetTolerance(tolerance, scale);
  }
  stepper.SetStepSize(timeStep);
  stepper.SetVariable(0, start.x);
  stepper.SetVariable(1, start.y);
  // Reuses the list if this line was traced before; Start then discards its old points.
  PointList& line = lines.try_emplace(lineIndex).first->second;
  line.Start(start.x, start.y);
  stepper.Step();
  line.Append(point.x, point.y);
  // A 64-bit counter, so that a limit of INT32_MAX ends the loop instead of overflowing.
  for (int64_t i = 1; i <= maxTracePoints; ++i) {
    // Tested before stepping, so the first point outside the bounds is still recorded and ends the
    // line.
    if (OutsideBounds(point, traceBounds)) break;
    stepper.Step();
    line.Append(point.x, point.y);
  }
}
