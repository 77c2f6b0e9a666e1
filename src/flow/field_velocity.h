#pragma once

#include "base/vec2.h"
#include "flow/random_generator.h"
#include "integrate/derivative.h"

class ElementSet;

// Which way a field runs: as the elements make it, or negated (each finished sum negated),
// which carries a point backwards along the flow.
enum class FieldDirection {
  kForward,
  kReversed,
};

// The summed velocity of an element set at a state point, as the two derivatives an integrator
// takes: X() evaluates both components at the point (drawing from `random`), returns x and keeps
// y; Y() returns the kept y. So a sweep that moves the point's x between the two calls still
// gets both components at one state, and only X() draws. The point, the elements and the
// generator must outlive the field; the elements are only read.
class FieldVelocity {
 public:
  FieldVelocity(Vec2& point, const ElementSet& elements, flow::Random& random,
                FieldDirection direction);
  FieldVelocity(const FieldVelocity&) = delete;
  FieldVelocity& operator=(const FieldVelocity&) = delete;

  // Variable 0 (the point's x) and variable 1 (its y) of an integrator over this field.
  Derivative& X() { return x_; }
  Derivative& Y() { return y_; }
  FieldDirection direction() const { return direction_; }

 private:
  class Component : public Derivative {
   public:
    Component(FieldVelocity& field, bool isX) : field_(field), isX_(isX) {}
    double Evaluate() override { return isX_ ? field_.EvaluateX() : field_.EvaluateY(); }
    double* Variable() override { return isX_ ? &field_.point_.x : &field_.point_.y; }

   private:
    FieldVelocity& field_;
    bool isX_;
  };

  double EvaluateX();
  double EvaluateY() const { return Directed(keptY_); }
  double Directed(double sum) const { return direction_ == FieldDirection::kForward ? sum : -sum; }

  Vec2& point_;
  const ElementSet& elements_;
  flow::Random& random_;
  FieldDirection direction_;
  double keptY_ = 0.0;
  Component x_{*this, true};
  Component y_{*this, false};
};
