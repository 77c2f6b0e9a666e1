#pragma once

#include <cstdint>

#include "base/vec2.h"
#include "flow/element_constants.h"
#include "flow/element_fields.h"
#include "flow/modulation.h"
#include "flow/random_generator.h"

class BinaryReader;
class BinaryWriter;

// Element kind codes, as stored in effect files and element lists.
enum class ElementKind : int32_t {
  kUniformFlow = 0,
  kSource = 1,
  kDoublet = 2,
  kVortex = 3,
};

// The code an effect file and a list store for `kind`.
constexpr int32_t CodeOf(ElementKind kind) { return static_cast<int32_t>(kind); }

// One elementary potential flow, optionally scaled by its envelope. Evaluation changes nothing
// in the element: the only state it touches is the generator it is handed. Non-finite values at
// singular points are returned unchanged.
class FlowElement {
 public:
  FlowElement() = default;
  virtual ~FlowElement() = default;
  FlowElement(const FlowElement&) = delete;
  FlowElement& operator=(const FlowElement&) = delete;

  // The stream function at `point`; evaluates the envelope once when modulated.
  virtual double StreamFunction(const Vec2& point, flow::Random& random) const = 0;
  // The x and y velocity at `point`, both with one evaluation of the envelope when modulated
  // (one draw from `random` when it has the random term), in the kind's Formula.
  virtual Vec2 Velocity(const Vec2& point, flow::Random& random) const = 0;
  // Stores strength and position and moves the envelope centres onto the position.
  virtual void Set(double newStrength, const Vec2& newPosition);
  // Reads the element record and applies Set, then reads the kind's own stored fields and
  // applies them; a short read stops before the Set or the apply that it would have reached.
  void Read(BinaryReader& reader);
  // Writes the element record; the reserved word is always 1.
  void Write(BinaryWriter& writer) const;

  // The kind code of the concrete class.
  virtual ElementKind Kind() const = 0;
  // The position and the two constants the kind's Formula reads.
  virtual ElementConstants Constants() const = 0;
  // The kind's own stored fields (none for most kinds), which the file keeps after the envelope.
  virtual void VisitStoredFields(const FieldVisitor& visit);
  virtual void ShowStoredFields(const ConstFieldVisitor& visit) const;
  // The constants Set derives from the stored fields, by name.
  virtual void ShowDerivedFields(const ConstFieldVisitor& visit) const = 0;
  // Recomputes what depends on the kind's stored fields once they have been read.
  virtual void ApplyStoredFields() {}

  double strength = 0.0;
  Vec2 position;
  Modulation modulation;
  int32_t modulated = 0;
};

// The velocity of `element` at `point` by its kind's Formula: the shared body of the kinds'
// Velocity.
template <class Kind>
Vec2 VelocityByFormula(const Kind& element, const Vec2& point, flow::Random& random) {
  const ElementConstants e = element.Kind::Constants();
  Vec2 v;
  if (element.modulated == 0) {
    Kind::template Formula<false>(e, point.x, point.y, 1.0, v.x, v.y);
  } else {
    const double m = element.modulation.Factor(point, random);
    Kind::template Formula<true>(e, point.x, point.y, m, v.x, v.y);
  }
  return v;
}
