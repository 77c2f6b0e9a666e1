#include "flow/flow_element.h"

#include "base/binary_reader.h"
#include "base/binary_writer.h"

void FlowElement::Set(double newStrength, const Vec2& newPosition) {
  strength = newStrength;
  position = newPosition;
  modulation.MoveCentres(newPosition);
}

void FlowElement::Read(BinaryReader& reader) {
  Vec2 storedPosition;
  double storedStrength = 0.0;
  int32_t reserved = 0;
  reader.Read(storedPosition.x);
  reader.Read(storedPosition.y);
  reader.Read(storedStrength);
  reader.Read(modulated);
  reader.Read(reserved);
  modulation.Read(reader);
  if (reader.failed()) return;
  Set(storedStrength, storedPosition);
}

void FlowElement::Write(BinaryWriter& writer) const {
  writer.Write(position.x);
  writer.Write(position.y);
  writer.Write(strength);
  writer.Write(modulated);
  writer.Write(int32_t{1});
  modulation.Write(writer);
}
