#include "portrait/reversed_field.h"

#include "document/effect_document.h"

ReversedField::ReversedField(EffectDocument& document) : document_(document) {
  forwardX_ = std::move(document.velocityX);
  forwardY_ = std::move(document.velocityY);
  document.velocityX = std::make_unique<ReverseVelocityX>();
  document.velocityY = std::make_unique<ReverseVelocityY>();
  for (VelocityComponent* component : {document.velocityX.get(), document.velocityY.get()}) {
    component->BindPoint(&document.point);
    component->BindElements(&document.elements());
  }
  document.SetIntegratorKind(document.integratorKind);
}

ReversedField::~ReversedField() {
  document_.velocityX = std::move(forwardX_);
  document_.velocityY = std::move(forwardY_);
  document_.SetIntegratorKind(document_.integratorKind);
}
