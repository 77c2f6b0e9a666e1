#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/vec2.h"
#include "flow/flow_element.h"

class BinaryReader;
class BinaryWriter;

// A list of owned flow elements created by kind code. Its array holds the `count` elements in
// order (none while empty) and grows geometrically, so that appending n elements costs O(n)
// moves; the entries past `count` are empty.
class ElementList {
 public:
  explicit ElementList(int32_t listKind) : kind(listKind) {}
  explicit ElementList(ElementKind listKind) : kind(CodeOf(listKind)) {}
  ElementList(const ElementList&) = delete;
  ElementList& operator=(const ElementList&) = delete;
  // Releases the elements in index order, as Clear does (the array alone would go backwards).
  ~ElementList() { Clear(); }

  // Adds one new element of `kind` and returns the new count. A kind with no element class
  // (outside 0 to 3), or a list already holding INT32_MAX elements, is left unchanged and the
  // old count is returned.
  int32_t Append();
  // Releases every element in index order, then the array; `kind` is kept.
  void Clear();
  // Reads one list record: count, kind, then `count` element records of that kind.
  // A positive count with a kind outside 0 to 3 takes the kind and stops the reader.
  // `position` (1 to 4) names the list in the reader's account of where a load stopped.
  void Read(BinaryReader& reader, int32_t position = 0);
  // Writes the list record.
  void Write(BinaryWriter& writer) const;

  // The sums of the elements' x and y velocities at `point`, each from 0 in index order;
  // the elements draw from `random` in that order.
  Vec2 SumVelocity(const Vec2& point, flow::Random& random) const;
  // True when some element is modulated with the envelope's random term.
  bool DrawsRandomNumbers() const;

  FlowElement& operator[](int32_t index) const { return *items[static_cast<std::size_t>(index)]; }

  int32_t count = 0;
  int32_t kind;
  std::unique_ptr<std::unique_ptr<FlowElement>[]> items;

 private:
  // Replaces `items` by an array of twice the entries (at least 4), moving the elements over.
  void Grow();

  // `count` as an array length (count is never negative).
  std::size_t Size() const { return static_cast<std::size_t>(count); }

  // Entries in `items`; at least `count` once Append has run.
  int32_t capacity_ = 0;
};
