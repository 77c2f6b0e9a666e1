// glibc's header is C: its functions return _Bool, which clang's C++ does not know (GCC takes it
// as an extension). The two types are one in the ABI.
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif

#include "table/lane_path.h"

namespace {

// What the processor (and the system, which must save the wider registers) supports, as the C
// library found it at start-up to choose its own functions. (The compiler's own test,
// __builtin_cpu_supports, asks the processor again in a constructor at every start: about
// 30 microseconds on a virtual machine, where each question traps.)
bool Supports(VectorPath path) {
  switch (path) {
    case VectorPath::kAvx2:
      return CPU_FEATURE_ACTIVE(AVX2);
    case VectorPath::kAvx512:
      return CPU_FEATURE_ACTIVE(AVX512F);
    case VectorPath::kWidest:
    case VectorPath::kScalar:
    case VectorPath::kSse2:
      return true;
  }
  return true;
}

}  // namespace

// Unasked, the widest path the processor has runs: AVX-512, then AVX2, then SSE2.
VectorPath AvailableVectorPath(VectorPath requested) {
  if (requested != VectorPath::kWidest && Supports(requested)) return requested;
  if (Supports(VectorPath::kAvx512)) return VectorPath::kAvx512;
  if (Supports(VectorPath::kAvx2)) return VectorPath::kAvx2;
  return VectorPath::kSse2;
}

const LanePath& LanePathOf(VectorPath path) {
  switch (path) {
    case VectorPath::kScalar:
      return ScalarLanePath();
    case VectorPath::kAvx2:
      return Avx2LanePath();
    case VectorPath::kAvx512:
      return Avx512LanePath();
    case VectorPath::kWidest:
    case VectorPath::kSse2:
      return Sse2LanePath();
  }
  return Sse2LanePath();
}
