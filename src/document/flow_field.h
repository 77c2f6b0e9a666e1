#pragma once

#include "document/flow_tracer.h"
#include "flow/element_set.h"
#include "flow/field_velocity.h"

class BinaryReader;
class BinaryWriter;

// A tracer whose field is its own element set: the constructor installs the forward field
// over `point` and this set, and a midpoint integrator over it.
class FlowField : public ElementSet, public FlowTracer {
 public:
  FlowField();

  // The flow settings record, then the four element lists.
  void Read(BinaryReader& reader);
  void Write(BinaryWriter& writer) const;

  ElementSet& elements() { return *this; }
  const ElementSet& elements() const { return *this; }

  // The forward field over `point` and this set, drawing from the tracer's generator. As a
  // member it goes before the tracer's integrator and the element set.
  FieldVelocity forwardField{point, elements(), random, FieldDirection::kForward};
};
