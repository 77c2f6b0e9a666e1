#include "flow/modulation.h"

#include <cmath>

#include "base/binary_reader.h"
#include "base/binary_writer.h"
#include "flow/modulation_fields.h"
#include "flow/random_generator.h"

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

double Modulation::Factor(const Vec2& point) const {
  double m = 1.0;
  if (useCosine != 0) {
    double r = Length(Difference(point, cosineCentre));
    m = (std::cos(r * cosineFrequency) + 1.0) * cosineAmplitude + cosineOffset;
  }
  if (useLog != 0) {
    double r = Length(Difference(point, logCentre));
    m = (std::log(r) * logScale) * m;
  }
  if (useExp != 0) {
    double r = Length(Difference(point, expCentre));
    m = (std::exp(r) * expScale + expOffset) * m;
  }
  if (useLinear != 0) {
    double r = Length(Difference(point, linearCentre));
    m = (r * linearScale + linearOffset) * m;
  }
  if (usePower != 0) {
    double r = Length(Difference(point, powerCentre));
    m = (std::pow(r, powerExponent) * powerScale + powerOffset) * m;
  }
  if (useRandom != 0) {
    double n = static_cast<double>(flow::NextRandomDraw());
    m = ((n * flow::kOneOver32767) * randomScale + randomOffset) * m;
  }
  return m;
}
