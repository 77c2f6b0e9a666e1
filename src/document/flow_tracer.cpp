#include "document/flow_tracer.h"

#include "base/binary_reader.h"
#include "base/binary_writer.h"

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
  integrator->BindVariable(0, velocityX.get());
  integrator->BindVariable(1, velocityY.get());
}

bool FlowTracer::StepIntegrator() {
  if (!integrator) return false;
  integrator->Step();
  return true;
}

void FlowTracer::ReadSettings(BinaryReader& reader) {
  int32_t storedLineCount = 0;
  int32_t storedKind = 0;
  reader.Read(storedLineCount);
  reader.Read(storedKind);
  reader.Read(maxTracePoints);
  reader.Read(timeStep);
  reader.Read(tolerance);
  reader.Read(traceBounds.minX);
  reader.Read(traceBounds.minY);
  reader.Read(traceBounds.maxX);
  reader.Read(traceBounds.maxY);
  if (reader.failed()) return;
  SetLineCount(storedLineCount);
  SetIntegratorKind(storedKind);
}

void FlowTracer::WriteSettings(BinaryWriter& writer) const {
  writer.Write(lineCount);
  writer.Write(integratorKind);
  writer.Write(maxTracePoints);
  writer.Write(timeStep);
  writer.Write(tolerance);
  writer.Write(traceBounds.minX);
  writer.Write(traceBounds.minY);
  writer.Write(traceBounds.maxX);
  writer.Write(traceBounds.maxY);
}
