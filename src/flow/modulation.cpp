/*
 * Streams the envelope's fields through one shared visitor, so reading and writing cannot differ
 * in order, and moves its centres together when the element is placed.
 */
#include "flow/modulation.h"

#include <cmath>

#include "base/binary_reader.h"
#include "base/binary_writer.h"
#include "flow/modulation_fields.h"

void Modulation::Read(BinaryReader& reader) {
  VisitModulationFields(*this, [&reader](const char*, auto& field) { reader.Read(field); });
}

void Modulation::Write(BinaryWriter& writer) const {
  VisitModulationFields(*this, [&writer](const char*, const auto& field) { writer.Write(field); });
}

void Modulation::MoveCentres(const Vec2& point) {
  cosineCentre = point;
  logCentre = point;
  expCentre = point;
  linearCentre = point;
  powerCentre = point;
}
