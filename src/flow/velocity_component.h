#pragma once

#include "base/vec2.h"
#include "integrate/derivative.h"

class ElementSet;

// The time derivative of one coordinate of a state point: one component of the summed velocity
// of an element set. Bind both the point and the elements before evaluating.
// A y component returns the y velocity at the state where the x component on the same set was
// last evaluated, so callers evaluate x first, then y.
class VelocityComponent : public Derivative {
 public:
  void BindPoint(Vec2* statePoint) { point = statePoint; }
  void BindElements(ElementSet* elementSet) { elements = elementSet; }

  Vec2* point = nullptr;
  ElementSet* elements = nullptr;
};

// The forward x velocity at the state point.
class VelocityX : public VelocityComponent {
 public:
  double Evaluate() override;
  double* Variable() override { return &point->x; }
};

// The forward y velocity, from the elements' caches.
class VelocityY : public VelocityComponent {
 public:
  double Evaluate() override;
  double* Variable() override { return &point->y; }
};

// The negated x velocity (the finished sum is negated), used to run backwards along the flow.
class ReverseVelocityX : public VelocityComponent {
 public:
  double Evaluate() override;
  double* Variable() override { return &point->x; }
};

// The negated y velocity, from the elements' caches.
class ReverseVelocityY : public VelocityComponent {
 public:
  double Evaluate() override;
  double* Variable() override { return &point->y; }
};
