#pragma once

#include <memory>

#include "flow/velocity_component.h"

class EffectDocument;

// Reverses a document's field for as long as it lives, the way a compilation does: reversed
// evaluators bound to the document's point and elements, and a fresh integrator of the
// document's integrator kind over them. Afterwards the document's own evaluators are back,
// with a fresh integrator of that kind over them.
class ReversedField {
 public:
  explicit ReversedField(EffectDocument& document);
  ~ReversedField();
  ReversedField(const ReversedField&) = delete;
  ReversedField& operator=(const ReversedField&) = delete;

 private:
  EffectDocument& document_;
  std::unique_ptr<VelocityComponent> forwardX_;
  std::unique_ptr<VelocityComponent> forwardY_;
};
