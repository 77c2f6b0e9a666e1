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
  // allocates nothing. It is the terms below, in their order, for one point.
  double Factor(const Vec2& point, flow::Random& random) const;

  // The envelope term by term over the number type T: a double, or a vector of doubles for the
  // table engine's lanes, lane by lane with the IEEE operation of one double. The running
  // factor m starts at 1; each term that is on takes m on with its library value: cos of the
  // cosine argument, log r, exp r, pow(r, powerExponent), or the draw. r is the distance from
  // the term's centre, the square root of SquaredRadius.
  template <class T>
  [[gnu::always_inline]] static inline void SquaredRadius(const Vec2& centre, const T& x,
                                                          const T& y, T& r2) {
    const T dx = x - centre.x;
    const T dy = y - centre.y;
    r2 = dy * dy + dx * dx;
  }
  template <class T>
  [[gnu::always_inline]] inline void CosineArgument(const T& r, T& argument) const {
    argument = r * cosineFrequency;
  }
  template <class T>
  [[gnu::always_inline]] inline void TakeCosine(const T& cosine, T& m) const {
    m = (cosine + 1.0) * cosineAmplitude + cosineOffset;
  }
  template <class T>
  [[gnu::always_inline]] inline void TakeLog(const T& logarithm, T& m) const {
    m = (logarithm * logScale) * m;
  }
  template <class T>
  [[gnu::always_inline]] inline void TakeExp(const T& exponential, T& m) const {
    m = (exponential * expScale + expOffset) * m;
  }
  template <class T>
  [[gnu::always_inline]] inline void TakeLinear(const T& r, T& m) const {
    m = (r * linearScale + linearOffset) * m;
  }
  template <class T>
  [[gnu::always_inline]] inline void TakePower(const T& power, T& m) const {
    m = (power * powerScale + powerOffset) * m;
  }
  template <class T>
  [[gnu::always_inline]] inline void TakeRandom(const T& draw, T& m) const {
    m = ((draw * flow::kOneOver32767) * randomScale + randomOffset) * m;
  }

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

namespace modulation_detail {
inline double Radius(const Vec2& centre, const Vec2& point) {
  double r2;
  Modulation::SquaredRadius(centre, point.x, point.y, r2);
  return std::sqrt(r2);
}
}  // namespace modulation_detail

inline double Modulation::Factor(const Vec2& point, flow::Random& random) const {
  using modulation_detail::Radius;
  double m = 1.0;
  if (useCosine != 0) {
    double argument;
    CosineArgument(Radius(cosineCentre, point), argument);
    TakeCosine(std::cos(argument), m);
  }
  if (useLog != 0) TakeLog(std::log(Radius(logCentre, point)), m);
  if (useExp != 0) TakeExp(std::exp(Radius(expCentre, point)), m);
  if (useLinear != 0) TakeLinear(Radius(linearCentre, point), m);
  if (usePower != 0) TakePower(std::pow(Radius(powerCentre, point), powerExponent), m);
  if (useRandom != 0) TakeRandom(static_cast<double>(random.Next()), m);
  return m;
}
