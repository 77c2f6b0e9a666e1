/*
 * Keeps owned elements in a growable array and makes new ones through the registry from the list's
 * kind code. Read takes the count and kind, then has Append create each element before that
 * element loads its own record. Write puts out the same layout, and the velocity sum walks the
 * array in index order.
 */
#include "flow/element_list.h"

#include <string>

#include "base/binary_reader.h"
#include "base/binary_writer.h"
#include "flow/element_registry.h"

int32_t ElementList::Append() {
  if (count == INT32_MAX) return count;
  // Made before any growth, so an unknown kind leaves even the array untouched.
  std::unique_ptr<FlowElement> element = MakeElement(kind);
  if (!element) return count;
  if (count >= capacity_) Grow();
  items[Size()] = std::move(element);
  ++count;
  return count;
}

void ElementList::Grow() {
  constexpr int32_t kFirstCapacity = 4;
  // Capacities run 0, 4, 8, 16; past half of INT32_MAX doubling would overflow, so the capacity
  // jumps to INT32_MAX.
  const int32_t grownCapacity = capacity_ < kFirstCapacity  ? kFirstCapacity
                                : capacity_ > INT32_MAX / 2 ? INT32_MAX
                                                            : capacity_ * 2;
  auto grown =
      std::make_unique<std::unique_ptr<FlowElement>[]>(static_cast<std::size_t>(grownCapacity));
  for (std::size_t i = 0; i < Size(); ++i) grown[i] = std::move(items[i]);
  items = std::move(grown);
  capacity_ = grownCapacity;
}

void ElementList::Clear() {
  for (std::size_t i = 0; i < Size(); ++i) items[i].reset();
  items.reset();
  count = 0;
  // Zero capacity makes the next Append allocate instead of writing into the released array.
  capacity_ = 0;
}

void ElementList::Read(BinaryReader& reader, int32_t position) {
  reader.SetPlace("an element list", position);
  int32_t storedCount = 0;
  if (!reader.Read(storedCount)) return;
  if (!reader.Read(kind)) return;
  // An empty list keeps whatever kind was stored, unchecked.
  if (storedCount <= 0) return;
  if (!IsElementKind(kind)) {
    // The kind is already consumed, so stepping back by its size reports where it began.
    reader.Stop("bad element kind " + std::to_string(kind) + " in list " + std::to_string(position),
                reader.offset() - sizeof kind);
    return;
  }
  // An element is created only once its record has begun to arrive.
  for (int32_t i = 0; i < storedCount && !reader.AtEnd(); ++i) {
    reader.SetPlace("an element list", position, i);
    Append();
    items[Size() - 1]->Read(reader);
  }
}

void ElementList::Write(BinaryWriter& writer) const {
  writer.Write(count);
  writer.Write(kind);
  for (std::size_t i = 0; i < Size(); ++i) items[i]->Write(writer);
}

// GCC would add each element's pair to the totals as one packed add, through memory, and stall
// on every element waiting for the two halves to arrive; two scalar adds are quicker.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-slp-vectorize")))
#endif
Vec2 ElementList::SumVelocity(const Vec2& point, flow::Random& random) const {
  Vec2 total;
  for (std::size_t i = 0; i < Size(); ++i) {
    // Called once per element, since a second call could draw again from the generator.
    const Vec2 v = items[i]->Velocity(point, random);
    total.x = total.x + v.x;
    total.y = total.y + v.y;
  }
  return total;
}

bool ElementList::DrawsRandomNumbers() const {
  for (std::size_t i = 0; i < Size(); ++i) {
    if (items[i]->modulated != 0 && items[i]->modulation.useRandom != 0) return true;
  }
  return false;
}
