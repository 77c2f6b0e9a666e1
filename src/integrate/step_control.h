#pragma once

#include <cmath>

// The step-size controller of the adaptive step-doubling integrator, written once for the
// integrator class and the table engine's lanes. An attempt's largest scaled error errmax
// decides: above 1 the attempt is rejected and h <- (errmax^shrinkExponent safetyFactor) h;
// otherwise above growthThreshold h <- (errmax^growthExponent safetyFactor) h, else h <- h + h.
// growthThreshold = (2 / safetyFactor)^-5 is the error at which growth is exactly twofold.
struct StepControl {
  static constexpr double kSafetyFactor = 0.9;
  static constexpr double kGrowthExponent = -0.2;
  static constexpr double kShrinkExponent = -0.25;
  // w15, the double nearest 1/15, used as a multiplier in the extrapolation.
  static constexpr double kW15 = 1.0 / 15.0;

  // Folds one variable's term into the running maximum. "Not greater" rather than
  // "e >= errmax": every comparison with NaN is false, so a term that is not a number takes the
  // maximum's place, and the errmax > 1 test then accepts the attempt instead of retrying it
  // for ever.
  static void TakeError(double& errmax, double e) {
    if (!(errmax > e)) errmax = e;
  }

  // y <- half - y, the difference of the two results, and its term |d / scale|.
  static double Difference(double& y, double half, double scale) {
    y = half - y;
    return std::fabs(y / scale);
  }

  // The extrapolated result y_half + (y_half - y_full)/15 from the difference d.
  static double Extrapolate(double d, double half) { return d * kW15 + half; }

  // Sets the next step from the attempt's scaled error; false when the attempt is rejected.
  bool Judge(double errmax, double& h) const {
    if (errmax > 1.0) {
      h = (std::pow(errmax, shrinkExponent) * safetyFactor) * h;
      return false;
    }
    if (errmax > growthThreshold) {
      h = (std::pow(errmax, growthExponent) * safetyFactor) * h;
    } else {
      h = h + h;
    }
    return true;
  }

  double growthExponent = kGrowthExponent;
  double shrinkExponent = kShrinkExponent;
  double safetyFactor = kSafetyFactor;
  double growthThreshold = std::pow(2.0 / kSafetyFactor, -5.0);
};
