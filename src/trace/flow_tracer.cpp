#include "trace/flow_tracer.h"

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
