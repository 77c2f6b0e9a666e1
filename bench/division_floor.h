#pragma once

// The division floor of a table: the double divisions that the field kernel's formulas make for
// it, timed as a tight loop at each register width. The loop keeps four independent chains
// (a <- c / a) of one pack each, so the divider always has work and no division can be folded
// away; its time is what the table would take if nothing but its divisions cost anything. A
// width runs only where the processor has its instruction set (compiled for it by a function
// attribute, as the lane paths are).


#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "flow/doublet.h"
#include "flow/source.h"
#include "flow/uniform_flow.h"
#include "flow/vortex.h"
#include "table/field_kernel.h"

namespace division_floor {

// A number that only counts the divisions made with it: a formula run on it reports how many
// divisions one evaluation of the element makes.
struct Counted {
  int64_t* divisions = nullptr;
};

inline Counted Either(Counted a, Counted b) { return Counted{a.divisions ? a.divisions : b.divisions}; }
inline Counted operator+(Counted a, Counted b) { return Either(a, b); }
inline Counted operator-(Counted a, Counted b) { return Either(a, b); }
inline Counted operator*(Counted a, Counted b) { return Either(a, b); }
inline Counted operator/(Counted a, Counted b) {
  const Counted c = Either(a, b);
  if (c.divisions != nullptr) ++*c.divisions;
  return c;
}
inline Counted operator-(Counted a) { return a; }
inline Counted operator+(Counted a, double) { return a; }
inline Counted operator-(Counted a, double) { return a; }
inline Counted operator*(Counted a, double) { return a; }
inline Counted operator/(Counted a, double) { return a / Counted{}; }
inline Counted operator+(double, Counted b) { return b; }
inline Counted operator-(double, Counted b) { return b; }
inline Counted operator*(double, Counted b) { return b; }
inline Counted operator/(double, Counted b) { return Counted{} / b; }

// The divisions of one evaluation of an element of `kind` by its Formula.
template <class Kind, bool Modulated>
int64_t DivisionsOf(const FieldKernel::Element& element) {
  int64_t divisions = 0;
  const Counted point{&divisions};
  Counted vx, vy;
  Kind::template Formula<Modulated>(element.constants, point, point, point, vx, vy);
  return divisions;
}

// The divisions of one evaluation of the whole field (one sweep at one point).
inline int64_t DivisionsPerEvaluation(const FieldKernel& kernel) {
  int64_t total = 0;
  for (int position = 1; position <= 4; ++position) {
    const FieldKernel::List& list = kernel.ListAt(position);
    for (int32_t r = 0; r < list.runCount; ++r) {
      const FieldKernel::Run& run = kernel.Runs()[list.firstRun + r];
      const FieldKernel::Element& e = kernel.Elements()[run.first];
      const bool m = run.modulated;
      int64_t each = 0;
      switch (run.kind) {
        case ElementKind::kUniformFlow:
          each = m ? DivisionsOf<UniformFlow, true>(e) : DivisionsOf<UniformFlow, false>(e);
          break;
        case ElementKind::kSource:
          each = m ? DivisionsOf<Source, true>(e) : DivisionsOf<Source, false>(e);
          break;
        case ElementKind::kDoublet:
          each = m ? DivisionsOf<Doublet, true>(e) : DivisionsOf<Doublet, false>(e);
          break;
        case ElementKind::kVortex:
          each = m ? DivisionsOf<Vortex, true>(e) : DivisionsOf<Vortex, false>(e);
          break;
      }
      total += each * run.count;
    }
  }
  return total;
}

// The packs of two, four and eight doubles.
typedef double Pack2 __attribute__((vector_size(2 * sizeof(double))));
typedef double Pack4 __attribute__((vector_size(4 * sizeof(double))));
typedef double Pack8 __attribute__((vector_size(8 * sizeof(double))));

// `iterations` rounds of the four chains of one Pack (a double or a pack of doubles) each: four
// packed divisions a round. The empty asm statements keep each chain a register of its own, so
// that the compiler can neither merge chains into wider divisions nor see through them.
template <class Pack>
[[gnu::always_inline]] inline double DivisionChains(uint64_t iterations) {  double c = 2.0;
  double a = 1.1;
  asm("" : "+x"(c), "+x"(a));  // from here on, unknown values to the compiler
  const Pack cc = c - Pack{};
  Pack a0 = a - Pack{}, a1 = a0 + 0.1, a2 = a0 + 0.2, a3 = a0 + 0.3;
  for (uint64_t n = 0; n < iterations; ++n) {
    a0 = cc / a0;
    a1 = cc / a1;
    a2 = cc / a2;
    a3 = cc / a3;
    asm("" : "+x"(a0), "+x"(a1), "+x"(a2), "+x"(a3));
  }
  const Pack s = a0 + a1 + a2 + a3;
  double sum = 0.0;
  for (std::size_t i = 0; i < sizeof s / sizeof(double); ++i)
    sum += reinterpret_cast<const double*>(&s)[i];
  return sum;
}

inline double Chains1(uint64_t iterations) { return DivisionChains<double>(iterations); }
inline double Chains2(uint64_t iterations) { return DivisionChains<Pack2>(iterations); }
__attribute__((target("avx"))) inline double Chains4(uint64_t iterations) {
  return DivisionChains<Pack4>(iterations);
}
__attribute__((target("avx512f"))) inline double Chains8(uint64_t iterations) {
  return DivisionChains<Pack8>(iterations);
}

// One register width of the loop.
struct Width {
  const char* name;
  std::size_t lanes;
  double (*chains)(uint64_t iterations);
  bool (*runs)();  // whether this processor has the instruction set
};

inline const Width kWidths[] = {
    {"scalar", 1, &Chains1, [] { return true; }},
    {"packed2", 2, &Chains2, [] { return true; }},
    {"packed4", 4, &Chains4, [] { return __builtin_cpu_supports("avx") != 0; }},
    {"packed8", 8, &Chains8, [] { return __builtin_cpu_supports("avx512f") != 0; }},
};

inline bool Runs(const Width& width) {
  __builtin_cpu_init();
  return width.runs();
}

// `divisions` divisions (rounded down to whole rounds of every thread) at `width`, split evenly
// over `threads` threads; returns the chains' sum, to be kept from the optimiser.
inline double Divide(const Width& width, int64_t divisions, int32_t threads) {
  const uint64_t perThread = static_cast<uint64_t>(divisions) / static_cast<uint64_t>(threads);
  const uint64_t iterations = perThread / (4 * width.lanes);
  if (threads == 1) return width.chains(iterations);
  std::vector<double> sums(static_cast<std::size_t>(threads));
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < sums.size(); ++t)
    pool.emplace_back([&, t] { sums[t] = width.chains(iterations); });
  for (std::thread& thread : pool) thread.join();
  double sum = 0.0;
  for (double s : sums) sum += s;
  return sum;
}

}  // namespace division_floor
