// The envelope rings drawn around modulated elements.

#include "portrait/element_glyphs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "flow/modulation.h"

namespace {

// The radii come in the order cosine, log, exp, linear, power, whichever flags are set. Negative
// scales count by their absolute value, and the random term adds no radius, hence five for six
// flags. For the power term, 1e-4 to the power -1/2 gives 100.
TEST(EnvelopeRadii, OneRadiusPerTermAtItsScale) {
  Modulation m;
  EXPECT_TRUE(EnvelopeRadii(m).empty()) << "no term, no ring";
  m.useCosine = 1;
  m.cosineFrequency = -0.25;
  m.useLog = 1;
  m.logScale = 0.5;
  m.useExp = 1;
  m.expScale = std::exp(-30.0);
  m.useLinear = 1;
  m.linearScale = -0.01;
  m.usePower = 1;
  m.powerScale = 1e-4;
  m.powerExponent = 2.0;
  m.useRandom = 1;
  const std::vector<double> radii = EnvelopeRadii(m);
  ASSERT_EQ(radii.size(), 5u);
  EXPECT_NEAR(radii[0], 2 * 3.141592653589793 / 0.25, 1e-9) << "one period of the cosine";
  EXPECT_NEAR(radii[1], std::exp(2.0), 1e-9) << "log(r) x scale reaches 1";
  EXPECT_NEAR(radii[2], 30.0, 1e-9) << "exp(r) x scale reaches 1";
  EXPECT_NEAR(radii[3], 100.0, 1e-9) << "r x scale reaches 1";
  EXPECT_NEAR(radii[4], 100.0, 1e-9) << "r^exponent x scale reaches 1";
}

// The zero cosine and linear scales divide to infinity, which Keep drops; the exp and power terms
// are skipped by their own conditions before a radius is computed.
TEST(EnvelopeRadii, TermsWithoutAFinitePositiveScaleHaveNoRing) {
  Modulation m;
  m.useCosine = 1;
  m.cosineFrequency = 0.0;
  m.useExp = 1;
  m.expScale = 2.0;  // exp(r) x 2 is above 1 everywhere
  m.useLinear = 1;
  m.linearScale = 0.0;
  m.usePower = 1;
  m.powerScale = 1.0;
  m.powerExponent = 0.0;
  EXPECT_TRUE(EnvelopeRadii(m).empty());
}

}  // namespace
