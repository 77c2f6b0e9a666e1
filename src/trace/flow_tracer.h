#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "base/rect.h"
#include "base/vec2.h"
#include "flow/random_generator.h"
#include "integrate/integrator.h"
#include "trace/point_list.h"

// A state point moved through a velocity field by an owned integrator, with the settings and
// point lists for traced streamlines, and the generator the field's envelopes draw from. The
// integrator may be absent (after a kind outside 0 to 3); then nothing steps.
class FlowTracer {
 public:
  FlowTracer() = default;
  ~FlowTracer();
  FlowTracer(const FlowTracer&) = delete;
  FlowTracer& operator=(const FlowTracer&) = delete;

  // Replaces the point lists by `count` empty ones (none for count <= 0); lineCount := count.
  void SetLineCount(int32_t count);
  // Stores `kind`, destroys the integrator and creates one of that kind (none outside 0 to 3)
  // over the installed field: variable 0 to velocityX, 1 to velocityY.
  void SetIntegratorKind(int32_t kind);
  int32_t GetIntegratorKind() const { return integratorKind; }
  // Traces one streamline from `start` into list `lineIndex`. Does nothing without an
  // integrator or for an index outside 0 to lineCount - 1.
  void TraceLine(const Vec2& start, int32_t lineIndex);
  // The same with another integrator over this tracer's point (one of integratorKind).
  void TraceLineWith(Integrator& stepper, const Vec2& start, int32_t lineIndex);

  // The current integrator, or null when the kind has none.
  Integrator* GetIntegrator() const { return integrator.get(); }
  // Steps the integrator once; returns false (and does nothing) when there is none.
  bool StepIntegrator();
  // List `index` (0 to lineCount - 1); a list never traced reads as empty.
  const PointList& Line(int32_t index) const;

  int32_t integratorKind = 0;
  Vec2 point;
  // The generator the envelopes draw from while this tracer traces (and where a compilation of
  // the effect starts and leaves it).
  flow::Random random;
  // The derivatives of the point's coordinates in the field the tracer moves through (x, then
  // y), installed and owned by the owner of the field.
  Derivative* velocityX = nullptr;
  Derivative* velocityY = nullptr;
  std::unique_ptr<Integrator> integrator;
  Rect traceBounds;
  double timeStep = 0.0;
  double tolerance = 1e-5;
  int32_t maxTracePoints = 1000;
  int32_t lineCount = 0;
  // The lineCount point lists. A list takes memory only once a line is traced into it, so a
  // line count read from a file costs nothing until it is used.
  std::map<int32_t, PointList> lines;
};
