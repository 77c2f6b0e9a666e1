#include "document/flow_tracer.h"

#include "base/record_coding.h"
#include "document/effect_fields.h"

// Releases the point lists, then the integrator, in the order the tracer's parts are documented
// to go. Neither depends on the other; the integrator only holds the evaluators' addresses and
// calls nothing of them while it is destroyed, so it may outlive them by this much.
FlowTracer::~FlowTracer() {
  lines.clear();
  integrator.reset();
}

void FlowTracer::SetLineCount(int32_t count) {
  lines.clear();
  lineCount = count;
}

const PointList& FlowTracer::Line(int32_t index) const {
  static const PointList kEmpty;
  auto found = lines.find(index);
  return found == lines.end() ? kEmpty : found->second;
}

void FlowTracer::SetIntegratorKind(int32_t kind) {
  integratorKind = kind;
  integrator.reset();
  integrator = MakeIntegrator(kind, 2);
  if (!integrator) return;
  integrator->BindVariable(0, velocityX);
  integrator->BindVariable(1, velocityY);
}

bool FlowTracer::StepIntegrator() {
  if (!integrator) return false;
  integrator->Step();
  return true;
}

void FlowTracer::ReadSettings(BinaryReader& reader) {
  // The line count and the integrator kind take effect only through their setters, once the
  // whole record has arrived.
  const int32_t oldLineCount = lineCount;
  const int32_t oldKind = integratorKind;
  VisitFlowSettings(*this, FieldReader{reader});
  const int32_t storedLineCount = lineCount;
  const int32_t storedKind = integratorKind;
  lineCount = oldLineCount;
  integratorKind = oldKind;
  if (reader.failed()) return;
  SetLineCount(storedLineCount);
  SetIntegratorKind(storedKind);
}

void FlowTracer::WriteSettings(BinaryWriter& writer) const {
  VisitFlowSettings(*this, FieldWriter{writer});
}
