// The table engine on the anchors' effect (bench/anchor_effect.json: 16 unmodulated elements,
// RK4, steps 5, time step 2 over 640 x 480), compiled in-process in cells per second: the flat
// kernel on each vector path the processor offers, at one thread and at every available
// processor, next to the reference kernel (the cell-by-cell path through the element and
// integrator classes, as compiled before the engine) as baseline; the same with the adaptive
// integrator; and a 2560 x 1920 grid for the scaling. The cells are computed and packed, then
// dropped. Beside each vector path at 640 x 480 runs the division floor of its register width
// (bench/division_floor.h: the table's divisions alone, at the same thread count), the two
// sampled in many short runs taken in turn, and the report ends with each path's time over its
// floor.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compile_support.h"
#include "division_floor.h"

#include "document/effect_document.h"
#include "table/engine_settings.h"
#include "table/field_kernel.h"
#include "table/kernel_producer.h"
#include "table/lane_path.h"
#include "table/table_engine.h"
#include "table/table_layout.h"

namespace {

std::unique_ptr<EffectDocument> LoadAnchorEffect() {
  return LoadBenchEffect(FLOWTAB_BUILD_DIR "/bench/anchor_effect.pfd");
}

void CompileAnchor(benchmark::State& state, EngineOptions options, int32_t accuracy, int32_t width,
                   int32_t height) {
  std::unique_ptr<EffectDocument> document = LoadAnchorEffect();
  if (document == nullptr) {
    state.SkipWithError("no anchor_effect.pfd; build the anchor_effect target first");
    return;
  }
  const CompileSettings settings{document->domain, document->steps, document->tracer().timeStep,
                                 accuracy, document->tracer().tolerance};
  const CellMapping mapping{OOB_WRAP, width, height, 0, 0};
  SilentProgress progress;
  for (auto _ : state) {
    DroppingSink sink(width);
    const EngineOutcome outcome = RunTableEngine(document->elements(), settings, mapping, sink,
                                                 progress, options, flow::Random());
    benchmark::DoNotOptimize(outcome.lastPoint);
  }
  state.counters["cells_per_second"] = benchmark::Counter(
      static_cast<double>(width) * height * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

// How a benchmark is sampled: a long run of its own, or, for a kernel and its floor, many short
// runs that take turns (see TakingTurns).
struct Sampling {
  double minSeconds = 1.0;
  int32_t repetitions = 0;  // 0: the command line's
};

constexpr int32_t kPairRepetitions = 10;
constexpr double kPairMinSeconds = 0.2;

void Sample(benchmark::internal::Benchmark* benchmark, const Sampling& sampling) {
  benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(sampling.minSeconds);
  if (sampling.repetitions > 0) benchmark->Repetitions(sampling.repetitions);
}

void Register(const std::string& name, EngineOptions options, int32_t accuracy, int32_t width,
              int32_t height, const Sampling& sampling = {}) {
  Sample(benchmark::RegisterBenchmark(name.c_str(), CompileAnchor, options, accuracy, width,
                                      height),
         sampling);
}

// The divisions of the anchors' table at width x height with RK4.
int64_t AnchorDivisions(int32_t width, int32_t height) {
  std::unique_ptr<EffectDocument> document = LoadAnchorEffect();
  if (document == nullptr) return 0;
  const FieldKernel kernel(document->elements());
  return int64_t{width} * height * StepsPerCell(document->steps) *
         static_cast<int64_t>(SweepsPerStep(2)) * division_floor::DivisionsPerEvaluation(kernel);
}

void DivisionFloor(benchmark::State& state, const division_floor::Width& width,
                   int64_t divisions, int32_t threads) {
  if (divisions == 0) {
    state.SkipWithError("no anchor_effect.pfd; build the anchor_effect target first");
    return;
  }
  for (auto _ : state) {
    double sum = division_floor::Divide(width, divisions, threads);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["divisions"] = static_cast<double>(divisions);
}

void RegisterFloor(const std::string& name, const division_floor::Width& width,
                   int64_t divisions, int32_t threads, const Sampling& sampling) {
  Sample(benchmark::RegisterBenchmark(name.c_str(), DivisionFloor, width, divisions, threads),
         sampling);
}

// The console report, and at its end each kernel's time over its floor's: from the fastest run
// of each (the runs least disturbed by the rest of the machine), and from the medians.
class FloorRatioReporter : public benchmark::ConsoleReporter {
 public:
  // pairs: (kernel benchmark, floor benchmark) names. Colours only on a terminal.
  explicit FloorRatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
      : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular),
        pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    bool title = false;
    for (const auto& [kernel, floor] : pairs_) {
      if (times_.count(kernel) == 0 || times_.count(floor) == 0) continue;
      if (!title) std::printf("\nkernel / division floor (fastest runs):\n");
      title = true;
      const std::vector<double>& k = times_[kernel];
      const std::vector<double>& f = times_[floor];
      std::printf("  %-42s %9.2f ms / %-36s %8.2f ms = %5.2f (medians %.2f; %zu runs each)\n",
                  kernel.c_str(), Fastest(k), floor.c_str(), Fastest(f), Fastest(k) / Fastest(f),
                  Median(k) / Median(f), std::min(k.size(), f.size()));
    }
    std::fflush(stdout);
    ConsoleReporter::Finalize();
  }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  TakingTurns commandLine(argc, argv);
  benchmark::Initialize(commandLine.argc(), commandLine.argv());
  const Sampling pair{kPairMinSeconds, commandLine.Repetitions(kPairRepetitions)};
  const int32_t all = engine_settings::AvailableProcessors();
  const std::string allName = "threads:" + std::to_string(all);
  const int64_t divisions = AnchorDivisions(640, 480);
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& [accuracy, integrator] : {std::pair{2, "rk4"}, std::pair{3, "adaptive"}}) {
    const std::string prefix = std::string("Anchor640x480/") + integrator + "/";
    Register(prefix + "reference/threads:1", {1, TableKernel::kReference}, accuracy, 640, 480);
    for (const auto& [path, name, width] : OfferedPaths()) {
      for (const int32_t threads : {1, all}) {
        const std::string suffix = "/threads:" + std::to_string(threads);
        const bool paired =
            accuracy == 2 && division_floor::Runs(division_floor::kWidths[width]);
        if (paired) {
          const division_floor::Width& w = division_floor::kWidths[width];
          const std::string floor = std::string("Anchor640x480/rk4/floor/") + w.name + suffix;
          RegisterFloor(floor, w, divisions, threads, pair);
          pairs.emplace_back(prefix + "flat/" + name + suffix, floor);
        }
        Register(prefix + "flat/" + name + suffix, {threads, TableKernel::kFlat, path}, accuracy,
                 640, 480, paired ? pair : Sampling{});
        if (all == 1) break;
      }
    }
  }
  for (const auto& [path, name, width] : OfferedPaths()) {
    Register("Anchor2560x1920/rk4/flat/" + name + "/threads:1", {1, TableKernel::kFlat, path}, 2,
             2560, 1920);
    Register("Anchor2560x1920/rk4/flat/" + name + "/" + allName, {all, TableKernel::kFlat, path}, 2,
             2560, 1920);
  }
  FloorRatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
