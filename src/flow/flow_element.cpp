/*
 * Holds what the kinds of element share: storing strength and position, and carrying the record to
 * and from a binary stream. Read and Write pass through the same sequence of head, flag, one int32
 * word, envelope and the kind's own fields, so a change of order in one needs the same change in
 * the other.
 */
#include "flow/flow_element.h"

#include "base/binary_reader.h"
#include "base/binary_writer.h"

void FlowElement::Set(double newStrength, const Vec2& newPosition) {
  strength = newStrength;
  position = newPosition;
  modulation.MoveCentres(newPosition);
}

void FlowElement::Read(BinaryReader& reader) {
  // Position and strength take effect only through Set, once the whole record has arrived.
  struct {
    Vec2 position;
    double strength = 0.0;
  } head;
  int32_t reserved = 0;
  VisitElementHead(head, [&reader](const char*, double& field) { reader.Read(field); });
  VisitElementFlag(*this, [&reader](const char*, int32_t& field) { reader.Read(field); });
  reader.Read(reserved);
  modulation.Read(reader);
  if (reader.failed()) return;
  // Set has to follow modulation.Read, because it replaces the centres just read with the
  // element's position.
  Set(head.strength, head.position);
  VisitStoredFields([&reader](const char*, double& field) { reader.Read(field); });
  if (reader.failed()) return;
  ApplyStoredFields();
}

void FlowElement::Write(BinaryWriter& writer) const {
  VisitElementHead(*this, [&writer](const char*, const auto& field) { writer.Write(field); });
  VisitElementFlag(*this, [&writer](const char*, const auto& field) { writer.Write(field); });
  writer.Write(int32_t{1});
  modulation.Write(writer);
  ShowStoredFields([&writer](const char*, const double& field) { writer.Write(field); });
}

void FlowElement::VisitStoredFields(const FieldVisitor&) {}

void FlowElement::ShowStoredFields(const ConstFieldVisitor&) const {}
