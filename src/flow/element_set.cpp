#include "flow/element_set.h"

void ElementSet::Clear() {
  for (ElementList* list : lists_) list->Clear();
}

void ElementSet::Read(BinaryReader& reader) {
  for (int32_t position = 1; position <= 4; ++position) List(position).Read(reader, position);
}

void ElementSet::Write(BinaryWriter& writer) const {
  for (const ElementList* list : lists_) list->Write(writer);
}

double ElementSet::SumVelocityX(const Vec2& point) const {
  double l3 = doublets_.SumVelocityX(point);
  double l2 = sources_.SumVelocityX(point);
  double l4 = vortices_.SumVelocityX(point);
  double l1 = uniformFlows_.SumVelocityX(point);
  return ((l3 + l2) + l4) + l1;
}

double ElementSet::SumCachedVelocityY() const {
  double l4 = vortices_.SumCachedVelocityY();
  double l3 = doublets_.SumCachedVelocityY();
  double l2 = sources_.SumCachedVelocityY();
  double l1 = uniformFlows_.SumCachedVelocityY();
  return ((l4 + l3) + l2) + l1;
}
