#pragma once

#include <memory>

#include "base/vec2.h"
#include "flow/field_velocity.h"
#include "integrate/integrator.h"

class EffectDocument;

// A view of a document's field run backwards, for tracing against the flow: the negated field
// over the document's point, elements and generator, and an integrator of the document's kind
// over it. The document itself is not changed, except for what tracing records in it.
class ReversedField {
 public:
  explicit ReversedField(EffectDocument& document);
  ReversedField(const ReversedField&) = delete;
  ReversedField& operator=(const ReversedField&) = delete;

  // Traces one streamline of the reversed field from `start` into the document's list
  // `lineIndex`, with the document's trace settings (as EffectDocument::TraceLine does).
  void TraceLine(const Vec2& start, int32_t lineIndex);

 private:
  EffectDocument& document_;
  FieldVelocity field_;
  std::unique_ptr<Integrator> integrator_;
};
