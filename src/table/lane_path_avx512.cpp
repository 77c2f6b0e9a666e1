// The AVX-512 form of the lane loops: 32 lanes, packs of eight doubles swept in passes of two
// packs.
// The target enables AVX-512F and what it implies (its own fused forms among them);
// -ffp-contract=off keeps every multiply and add apart. It runs only where the processor reports
// avx512f.

#include "table/lane_path.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif
namespace lanes_avx512 {
inline constexpr std::size_t kPackWidth = 8;
inline constexpr std::size_t kPassPacks = 2;
#include "table/lane_path_body.h"
}  // namespace lanes_avx512
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const LanePath& Avx512LanePath() {
  static const LanePath path{&lanes_avx512::FixedEntry<32>, &lanes_avx512::AdaptiveEntry<32>};
  return path;
}
