/*
 * Traces against the flow by binding an integrator of its own to the reversed field's components
 * and lending it to the document's tracer for each line. If no integrator could be made, nothing
 * is bound and TraceLine does nothing.
 */
#include "portrait/reversed_field.h"

#include "document/effect_document.h"

ReversedField::ReversedField(EffectDocument& document)
    : document_(document),
      field_(document.tracer().point, document.elements(), document.tracer().random,
             FieldDirection::kReversed),
      integrator_(MakeIntegrator(document.tracer().integratorKind, 2)) {
  if (integrator_ == nullptr) return;
  integrator_->BindVariable(0, &field_.X());
  integrator_->BindVariable(1, &field_.Y());
}

void ReversedField::TraceLine(const Vec2& start, int32_t lineIndex) {
  if (integrator_ != nullptr) document_.tracer().TraceLineWith(*integrator_, start, lineIndex);
}
