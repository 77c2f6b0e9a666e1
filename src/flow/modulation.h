#pragma once

#include <cstdint>

#include <cmath>

#include "base/vec2.h"
#include "flow/flow_constants.h"
#include "flow/random_generator.h"

class BinaryReader;
class BinaryWriter;

// The radial envelope of one flow element: a product of up to six terms (cosine, logarithm,
// exponential, linear, power, random), five of them measured from a centre of their own.
// Factor only reads the block; it draws one number from the generator it is given when
// useRandom is set.
class Modulation {
 public:
  // Reads or writes the 248-byte block: six flags, then 28 doubles in file order.
  // A short read leaves the fields not yet reached as they were.
  void Read(BinaryReader& reader);
  void Write(BinaryWriter& writer) const;

  // Moves all five centres (the random term has none) to `point`.
  void MoveCentres(const Vec2& point);

  // The envelope factor at `point`, drawing once from `random` when useRandom is set;
  // allocates nothing.
  double Factor(const Vec2& point, flow::Random& random) const;

  int32_t useCosine = 0;
  int32_t useLog = 0;
  int32_t useExp = 0;
  int32_t useLinear = 0;
  int32_t usePower = 0;
  int32_t useRandom = 0;
  Vec2 cosineCentre;
  double cosineExtra1 = 1.0;
  double cosineOffset = 0.0;
  double cosineAmplitude = 1.0;
  double cosineExtra2 = 0.0;
  double cosineFrequency = flow::kPiOver20;
  Vec2 logCentre;
  double logScale = 1.0;
  Vec2 expCentre;
  double expOffset = 0.0;
  double expScale = 1.0;
  Vec2 linearCentre;
  double linearExtra1 = 1.0;
  double linearOffset = 0.0;
  double linearScale = 1.0;
  double linearExtra2 = 1.0;
  Vec2 powerCentre;
  double powerOffset = 0.0;
  double powerScale = 1.0;
  double powerExponent = 2.0;
  double randomExtra = 1.0;
  double randomOffset = 0.0;
  double randomScale = 1.0;
};

inline double Modulation::Factor(const Vec2& point, flow::Random& random) const {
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
    double n = static_cast<double>(random.Next());
    m = ((n * flow::kOneOver32767) * randomScale + randomOffset) * m;
  }
  return m;
}
