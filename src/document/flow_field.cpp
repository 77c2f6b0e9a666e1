/*
 * Joins a tracer to its own element set and moves both to and from a file, settings first and
 * lists second.
 */
#include "document/flow_field.h"

#include "base/record_coding.h"
#include "document/effect_fields.h"

FlowField::FlowField() {
  // Both evaluators must be set before SetIntegratorKind, which binds them to the new integrator.
  velocityX = &forwardField.X();
  velocityY = &forwardField.Y();
  SetIntegratorKind(INTEGRATOR_MIDPOINT);
}

void FlowField::ReadSettings(BinaryReader& reader) {
  // The line count and the integrator kind take effect only through their setters, once the
  // whole record has arrived.
  const int32_t oldLineCount = lineCount;
  const int32_t oldKind = integratorKind;
  VisitFlowSettings(static_cast<FlowTracer&>(*this), FieldReader{reader});
  const int32_t storedLineCount = lineCount;
  const int32_t storedKind = integratorKind;
  lineCount = oldLineCount;
  integratorKind = oldKind;
  // After a short read the old count and kind are back in place, so they still match the existing
  // lines and integrator.
  if (reader.failed()) return;
  SetLineCount(storedLineCount);
  SetIntegratorKind(storedKind);
}

void FlowField::Read(BinaryReader& reader) {
  ReadSettings(reader);
  ElementSet::Read(reader);
}

void FlowField::Write(BinaryWriter& writer) const {
  VisitFlowSettings(static_cast<const FlowTracer&>(*this), FieldWriter{writer});
  ElementSet::Write(writer);
}
