#include "document/flow_field.h"

FlowField::FlowField() {
  velocityX = std::make_unique<VelocityX>();
  velocityY = std::make_unique<VelocityY>();
  for (VelocityComponent* component : {velocityX.get(), velocityY.get()}) {
    component->BindPoint(&point);
    component->BindElements(&elements());
  }
  SetIntegratorKind(INTEGRATOR_MIDPOINT);
}

// The forward evaluators are made here, so they are released here, before the tracer's integrator
// and the element set: they point into this field's element set and state point and go while
// both still exist.
FlowField::~FlowField() {
  velocityX.reset();
  velocityY.reset();
}

void FlowField::Read(BinaryReader& reader) {
  ReadSettings(reader);
  ElementSet::Read(reader);
}

void FlowField::Write(BinaryWriter& writer) const {
  WriteSettings(writer);
  ElementSet::Write(writer);
}
