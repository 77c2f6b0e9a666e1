/*
 * Computes both velocity components in one pass over the elements, returning x and keeping y.
 */
#include "flow/field_velocity.h"

#include "flow/element_set.h"

FieldVelocity::FieldVelocity(Vec2& point, const ElementSet& elements, flow::Random& random,
                             FieldDirection direction)
    : point_(point), elements_(elements), random_(random), direction_(direction) {}

double FieldVelocity::EvaluateX() {
  const Vec2 sum = elements_.SumVelocity(point_, random_);
  // Kept unsigned by direction; EvaluateY applies that.
  keptY_ = sum.y;
  return Directed(sum.x);
}
