#pragma once

#include "flow/element_list.h"

class BinaryReader;
class BinaryWriter;

// The four element lists of a flow field, by position: uniform flows, sources, doublets,
// vortices (kind codes 0 to 3 at construction; the loader may replace them).
class ElementSet {
 public:
  ElementSet() = default;
  ElementSet(const ElementSet&) = delete;
  ElementSet& operator=(const ElementSet&) = delete;
  ~ElementSet() = default;

  // Clears the four lists in order.
  void Clear();
  // Reads the four list records in order.
  void Read(BinaryReader& reader);
  void Write(BinaryWriter& writer) const;

  // The summed velocity of every element at `point`, the lists visited and totalled as
  // flow/list_order.h says; the elements draw from `random` in the order they are visited.
  Vec2 SumVelocity(const Vec2& point, flow::Random& random) const;
  // True when some element of some list is modulated with the envelope's random term.
  bool DrawsRandomNumbers() const;

  ElementList& List(int position) { return *lists_[position - 1]; }
  const ElementList& List(int position) const { return *lists_[position - 1]; }

 private:
  // Members are destroyed in reverse order: vortices first, uniform flows last.
  ElementList uniformFlows_{ElementKind::kUniformFlow};
  ElementList sources_{ElementKind::kSource};
  ElementList doublets_{ElementKind::kDoublet};
  ElementList vortices_{ElementKind::kVortex};
  ElementList* const lists_[4] = {&uniformFlows_, &sources_, &doublets_, &vortices_};
};
