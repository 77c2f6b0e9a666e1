#include "document/flow_field.h"

FlowField::FlowField() {
  velocityX = &forwardField.X();
  velocityY = &forwardField.Y();
  SetIntegratorKind(INTEGRATOR_MIDPOINT);
}

void FlowField::Read(BinaryReader& reader) {
  ReadSettings(reader);
  ElementSet::Read(reader);
}

void FlowField::Write(BinaryWriter& writer) const {
  WriteSettings(writer);
  ElementSet::Write(writer);
}
