#pragma once

#include "document/flow_tracer.h"
#include "flow/element_set.h"

class BinaryReader;
class BinaryWriter;

// A tracer whose field is its own element set: the constructor installs the forward
// evaluators, bound to `point` and to this set, and a midpoint integrator over them.
class FlowField : public ElementSet, public FlowTracer {
 public:
  FlowField();
  ~FlowField() override;

  // The flow settings record, then the four element lists.
  void Read(BinaryReader& reader);
  void Write(BinaryWriter& writer) const;

  ElementSet& elements() { return *this; }
  const ElementSet& elements() const { return *this; }
};
