// The lane loops at the baseline instruction set: the scalar form (one lane) and the SSE2
// form (16 lanes: packs of two doubles, swept in passes of four packs, so that an envelope
// batch serves eight lanes, as on the AVX2 path), and the baseline FieldKernel::Velocities.

#include "table/lane_path.h"

namespace lanes_baseline {
inline constexpr std::size_t kPackWidth = 2;
inline constexpr std::size_t kPassPacks = 4;
#include "table/lane_path_body.h"
}  // namespace lanes_baseline

const LanePath& ScalarLanePath() {
  static const LanePath path{&lanes_baseline::FixedEntry<1>, &lanes_baseline::AdaptiveEntry<1>};
  return path;
}

const LanePath& Sse2LanePath() {
  static const LanePath path{&lanes_baseline::FixedEntry<16>, &lanes_baseline::AdaptiveEntry<16>};
  return path;
}

template <std::size_t L>
void FieldKernel::Velocities(const double* x, const double* y, double* u, double* v,
                             flow::Random* rng) const {
  lanes_baseline::LaneVelocities<L>(*this, x, y, u, v, rng);
}

template void FieldKernel::Velocities<1>(const double*, const double*, double*, double*,
                                         flow::Random*) const;
template void FieldKernel::Velocities<2>(const double*, const double*, double*, double*,
                                         flow::Random*) const;
template void FieldKernel::Velocities<4>(const double*, const double*, double*, double*,
                                         flow::Random*) const;
template void FieldKernel::Velocities<8>(const double*, const double*, double*, double*,
                                         flow::Random*) const;
