/*
 * Passes each operation on to the four lists. Clearing and file records go by position, while
 * SumVelocity follows the visit order, which decides the draw each element receives.
 */
#include "flow/element_set.h"

#include "flow/list_order.h"

void ElementSet::Clear() {
  for (ElementList* list : lists_) list->Clear();
}

void ElementSet::Read(BinaryReader& reader) {
  for (int32_t position = 1; position <= 4; ++position) List(position).Read(reader, position);
}

void ElementSet::Write(BinaryWriter& writer) const {
  for (const ElementList* list : lists_) list->Write(writer);
}

Vec2 ElementSet::SumVelocity(const Vec2& point, flow::Random& random) const {
  double totalX[4];
  double totalY[4];
  for (int position : flow::kListVisitOrder) {
    const Vec2 sum = List(position).SumVelocity(point, random);
    // Stored by position, so the adding order need not follow the visiting order.
    totalX[position - 1] = sum.x;
    totalY[position - 1] = sum.y;
  }
  Vec2 sum;
  // x and y add the lists in different orders, which changes the rounding.
  flow::TotalOfListsX(totalX, sum.x);
  flow::TotalOfListsY(totalY, sum.y);
  return sum;
}

bool ElementSet::DrawsRandomNumbers() const {
  for (const ElementList* list : lists_) {
    if (list->DrawsRandomNumbers()) return true;
  }
  return false;
}
