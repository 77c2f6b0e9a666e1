#include "flow/element_list.h"

#include <string>

#include "base/binary_reader.h"
#include "base/binary_writer.h"
#include "flow/element_registry.h"

int32_t ElementList::Append() {
  std::unique_ptr<FlowElement> element = MakeElement(kind);
  if (!element) return count;
  auto grown = std::make_unique<std::unique_ptr<FlowElement>[]>(Size() + 1);
  for (std::size_t i = 0; i < Size(); ++i) grown[i] = std::move(items[i]);
  grown[Size()] = std::move(element);
  items = std::move(grown);
  ++count;
  return count;
}

void ElementList::Clear() {
  for (std::size_t i = 0; i < Size(); ++i) items[i].reset();
  items.reset();
  count = 0;
}

void ElementList::Read(BinaryReader& reader, int32_t position) {
  reader.SetPlace("an element list", position);
  int32_t storedCount = 0;
  if (!reader.Read(storedCount)) return;
  if (!reader.Read(kind)) return;
  if (storedCount <= 0) return;
  if (!IsElementKind(kind)) {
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

double ElementList::SumVelocityX(const Vec2& point) const {
  double total = 0.0;
  for (std::size_t i = 0; i < Size(); ++i) total = total + items[i]->VelocityX(point);
  return total;
}

double ElementList::SumCachedVelocityY() const {
  double total = 0.0;
  for (std::size_t i = 0; i < Size(); ++i) total = total + items[i]->CachedVelocityY();
  return total;
}
