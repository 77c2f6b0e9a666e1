#include "flow/uniform_flow.h"

#include <cmath>

#include "base/binary_reader.h"
#include "base/binary_writer.h"

double UniformFlow::StreamFunction(const Vec2& point) {
  double psi = point.y * strengthCos - point.x * strengthSin;
  if (modulated == 0) return psi;
  return modulation.Factor(point) * psi;
}

double UniformFlow::VelocityX(const Vec2& point) {
  if (modulated == 0) return strengthCos;
  cachedFactor = modulation.Factor(point);
  return strengthCos * cachedFactor;
}

double UniformFlow::CachedVelocityY() {
  if (modulated == 0) return strengthSin;
  return cachedFactor * strengthSin;
}

double UniformFlow::VelocityY(const Vec2& point) {
  if (modulated == 0) return strengthSin;
  return modulation.Factor(point) * strengthSin;
}

void UniformFlow::Set(double newStrength, double newAngle, const Vec2& newPosition) {
  FlowElement::Set(newStrength, newPosition);
  angle = newAngle;
  sinAngle = std::sin(angle);
  cosAngle = std::cos(angle);
  strengthSin = strength * sinAngle;
  strengthCos = strength * cosAngle;
}

void UniformFlow::Read(BinaryReader& reader) {
  FlowElement::Read(reader);
  double storedAngle = 0.0;
  if (!reader.Read(storedAngle)) return;
  Set(strength, storedAngle, position);
}

void UniformFlow::Write(BinaryWriter& writer) const {
  FlowElement::Write(writer);
  writer.Write(angle);
}
