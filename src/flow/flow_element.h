#pragma once

#include <cstdint>

#include "base/vec2.h"
#include "flow/element_fields.h"
#include "flow/modulation.h"

class BinaryReader;
class BinaryWriter;

// Element kind codes, as stored in effect files and element lists.
enum ElementKind : int32_t {
  ELEMENT_UNIFORM_FLOW = 0,
  ELEMENT_SOURCE = 1,
  ELEMENT_DOUBLET = 2,
  ELEMENT_VORTEX = 3,
};

// One elementary potential flow, optionally scaled by its envelope.
// VelocityX leaves in the element everything CachedVelocityY needs, so the y velocity of the
// point last given to VelocityX costs only a few multiplications and draws no random number.
// Non-finite values at singular points are returned unchanged.
class FlowElement {
 public:
  FlowElement() = default;
  virtual ~FlowElement() = default;
  FlowElement(const FlowElement&) = delete;
  FlowElement& operator=(const FlowElement&) = delete;

  virtual double StreamFunction(const Vec2& point) = 0;
  // The x velocity at `point`; evaluates the envelope once when modulated and fills the cache.
  virtual double VelocityX(const Vec2& point) = 0;
  // The y velocity at the point of the last VelocityX call, with that call's envelope factor.
  virtual double CachedVelocityY() = 0;
  virtual double VelocityY(const Vec2& point) = 0;
  // Stores strength and position and moves the envelope centres onto the position.
  virtual void Set(double newStrength, const Vec2& newPosition);
  // Reads the element record and applies Set, then reads the kind's own stored fields and
  // applies them; a short read stops before the Set or the apply that it would have reached.
  virtual void Read(BinaryReader& reader);
  // Writes the element record; the reserved word is always 1.
  virtual void Write(BinaryWriter& writer) const;

  // The kind code of the concrete class.
  virtual ElementKind Kind() const = 0;
  // The kind's own stored fields (none for most kinds), which the file keeps after the envelope.
  virtual void VisitStoredFields(const FieldVisitor& visit);
  // The constants Set derives from the stored fields, by name.
  virtual void VisitDerivedFields(const FieldVisitor& visit) = 0;
  // Recomputes what depends on the kind's stored fields once they have been read.
  virtual void ApplyStoredFields() {}
  // Read-only walks of the same two lists.
  void ShowStoredFields(const ConstFieldVisitor& visit) const;
  void ShowDerivedFields(const ConstFieldVisitor& visit) const;

  double strength = 0.0;
  Vec2 position;
  double cachedFactor = 0.0;
  Vec2 cachedPoint;
  Modulation modulation;
  int32_t modulated = 0;
};
