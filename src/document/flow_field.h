#pragma once

#include "flow/element_set.h"
#include "flow/field_velocity.h"
#include "trace/flow_tracer.h"

class BinaryReader;
class BinaryWriter;

// A tracer whose field is its own element set: the constructor installs the forward field
// over `point` and this set, and a midpoint integrator over it.
class FlowField : public ElementSet, public FlowTracer {
 public:
  FlowField();

  // The flow settings record, then the four element lists.
  void Read(BinaryReader& reader);
  // Reads the 60-byte flow settings record; a short read leaves the rest untouched and calls
  // neither SetLineCount nor SetIntegratorKind.
  void ReadSettings(BinaryReader& reader);
  void Write(BinaryWriter& writer) const;

  ElementSet& elements() { return *this; }
  const ElementSet& elements() const { return *this; }

  // The forward field over `point` and this set, drawing from the tracer's generator. As a
  // member it goes before the tracer's integrator and the element set.
  FieldVelocity forwardField{point, elements(), random, FieldDirection::kForward};
};
