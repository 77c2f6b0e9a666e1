/*
 * Keeps the flow elements of one kind in an array the list owns, and reads, writes and sums them.
 * The list's kind decides which class Append creates, so Read must take the kind from the file
 * before it adds anything.
 */
#include "document/element_list.h"

#include "document/binary_reader.h"
#include "document/binary_writer.h"
#include "flow/doublet.h"
#include "flow/source.h"
#include "flow/uniform_flow.h"
#include "flow/vortex.h"

std::unique_ptr<FlowElement> MakeElement(int32_t kind) {
  switch (kind) {
    case ELEMENT_UNIFORM_FLOW: return std::make_unique<UniformFlow>();
    case ELEMENT_SOURCE: return std::make_unique<Source>();
    case ELEMENT_DOUBLET: return std::make_unique<Doublet>();
    case ELEMENT_VORTEX: return std::make_unique<Vortex>();
    default: return nullptr;
  }
}

int32_t ElementList::Append() {
  // The count is returned on failure too, so a caller sees failure only as an unchanged count.
  if (count == INT32_MAX) return count;
  std::unique_ptr<FlowElement> element = MakeElement(kind);
  if (!element) return count;
  if (count >= capacity_) Grow();
  items[count] = std::move(element);
  ++count;
  return count;
}

void ElementList::Grow() {
  constexpr int32_t kFirstCapacity = 4;
  // Capacity goes 0, 4, 8, 16 and so on. Past half of INT32_MAX it jumps to the maximum, because
  // doubling would overflow.
  const int32_t grownCapacity =
      capacity_ < kFirstCapacity ? kFirstCapacity : capacity_ > INT32_MAX / 2 ? INT32_MAX : capacity_ * 2;
  auto grown = std::make_unique<std::unique_ptr<FlowElement>[]>(static_cast<std::size_t>(grownCapacity));
  for (int32_t i = 0; i < count; ++i) grown[i] = std::move(items[i]);
  items = std::move(grown);
  capacity_ = grownCapacity;
}

void ElementList::Clear() {
  // Releases the elements from first to last; destroying the array alone would do so in reverse.
  // The kind is kept.
  for (int32_t i = 0; i < count; ++i) items[i].reset();
  items.reset();
  count = 0;
  capacity_ = 0;
}

void ElementList::Read(BinaryReader& reader) {
  int32_t storedCount = 0;
  if (!reader.Read(storedCount)) return;
  if (!reader.Read(kind)) return;
  // An empty list still takes the stored kind, whatever its value.
  if (storedCount <= 0) return;
  // Checked before the loop because Append adds nothing for an unknown kind, and the index count -
  // 1 would then miss the new element.
  if (kind < ELEMENT_UNIFORM_FLOW || kind > ELEMENT_VORTEX) {
    reader.Stop();
    return;
  }
  // An element is created only once its record has begun to arrive.
  for (int32_t i = 0; i < storedCount && !reader.AtEnd(); ++i) {
    // Elements are added after those already held, and the stored count reserves no memory in
    // advance.
    Append();
    items[count - 1]->Read(reader);
  }
}

void ElementList::Write(BinaryWriter& writer) const {
  writer.Write(count);
  writer.Write(kind);
  for (int32_t i = 0; i < count; ++i) items[i]->Write(writer);
}

// Adds in list order, which can affect the last bits of the sum; an empty list gives 0.
double ElementList::SumVelocityX(const Vec2& point) const {
  double total = 0.0;
  for (int32_t i = 0; i < count; ++i) total = total + items[i]->VelocityX(point);
  return total;
}

double ElementList::SumCachedVelocityY() const {
  double total = 0.0;
  for (int32_t i = 0; i < count; ++i) total = total + items[i]->CachedVelocityY();
  return total;
}
