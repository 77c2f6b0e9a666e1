// The AVX2 form of the lane loops: 16 lanes, packs of four doubles swept in passes of two packs.
// The target enables AVX2 and what it implies, not FMA; -ffp-contract=off
// keeps every multiply and add apart. It runs only where the processor reports avx2.

#include "table/lane_path.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace lanes_avx2 {
inline constexpr std::size_t kPackWidth = 4;
inline constexpr std::size_t kPassPacks = 2;
#include "table/lane_path_body.h"
}  // namespace lanes_avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const LanePath& Avx2LanePath() {
  static const LanePath path{&lanes_avx2::FixedEntry<16>, &lanes_avx2::AdaptiveEntry<16>};
  return path;
}
