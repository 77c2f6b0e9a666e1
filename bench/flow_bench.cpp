// The innermost work of the reference computation: SumVelocity over one element set, at a
// stream of state points. Reports the time per element evaluation (one Velocity of one
// element, both components).
#include <benchmark/benchmark.h>

#include "flow/element_set.h"
#include "flow/uniform_flow.h"

namespace {

constexpr int kElementsPerKind = 4;
constexpr int kElements = 4 * kElementsPerKind;
constexpr int kPoints = 64;

// Cosine, exponential, linear and power terms; the random term on every other envelope.
Modulation Envelope(int index) {
  Modulation m;
  m.useCosine = 1;
  m.cosineAmplitude = 0.5;
  m.useExp = 1;
  m.expScale = 1e-3;
  m.expOffset = 0.5;
  m.useLinear = 1;
  m.linearScale = 0.01;
  m.linearOffset = 1;
  m.usePower = 1;
  m.powerScale = 1e-4;
  m.powerOffset = 1;
  m.powerExponent = 1.5;
  m.useRandom = index % 2;
  return m;
}

// Four elements of each kind spread over the screen rectangle; in the mixed set every second
// element of each kind is modulated.
void Fill(ElementSet& set, bool modulate) {
  for (int position = 1; position <= 4; ++position) {
    ElementList& list = set.List(position);
    for (int i = 0; i < kElementsPerKind; ++i) {
      list.Append();
      FlowElement& element = list[list.count - 1];
      if (modulate && i % 2 == 1) {
        element.modulation = Envelope(i / 2);
        element.modulated = 1;
      }
      const double strength = 50.0 + 10.0 * i;
      const Vec2 at{80.0 + 150.0 * i, 60.0 + 100.0 * position};
      if (auto* uniform = dynamic_cast<UniformFlow*>(&element)) {
        uniform->Set(strength * 0.01, 0.4 * i, at);
      } else {
        element.Set(strength, at);
      }
    }
  }
}

void BM_SumVelocity(benchmark::State& state) {
  ElementSet set;
  Fill(set, state.range(0) != 0);
  Vec2 points[kPoints];
  for (int i = 0; i < kPoints; ++i) points[i] = {3.5 + 9.75 * i, 470.25 - 7.125 * i};
  int next = 0;
  flow::Random random;
  for (auto _ : state) {
    const Vec2& p = points[next];
    next = (next + 1) % kPoints;
    Vec2 velocity = set.SumVelocity(p, random);
    benchmark::DoNotOptimize(velocity);
  }
  state.counters["per_element"] = benchmark::Counter(
      kElements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(state.range(0) != 0 ? "16 mixed: 8 modulated, 4 of them random" : "16 plain");
}

BENCHMARK(BM_SumVelocity)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
