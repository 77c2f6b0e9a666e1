// The maths-library floor of an envelope effect: the calls to cos, sin, log, exp, pow and atan2
// that one compile makes, counted, and the same number of calls timed in a tight loop over the
// arguments the compile passed (a systematic sample of them). While the table's bytes must be
// glibc's, a compile cannot take less than that; each compile benchmark reports its time over
// the floor (floor_ratio).
//
// The effect: the anchors' 16 elements with a cosine envelope on each (bench/
// anchor_cosine_effect.json, RK4 over 640 x 480), or the .pfd named as the first argument after
// the benchmark options. It is compiled on one thread for each vector path the processor offers.
//
// The count comes from this program alone: it defines the six functions itself, so every call
// the linked compiler makes comes here and goes on to the C library's own function; only the
// counting compile records, the timed ones pass straight through (as through the usual PLT
// jump).

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "compile_support.h"
#include "document/effect_document.h"
#include "table/engine_settings.h"
#include "table/lane_path.h"
#include "table/table_engine.h"
#include "table/table_layout.h"

namespace {

enum MathsFunction : std::size_t { kCos, kSin, kLog, kExp, kPow, kAtan2, kFunctionCount };
constexpr const char* kFunctionNames[kFunctionCount] = {"cos", "sin", "log", "exp", "pow", "atan2"};

using Unary = double (*)(double);
using Binary = double (*)(double, double);

// The C library's own functions, found past this program's definitions.
struct LibraryFunctions {
  Unary unary[kFunctionCount] = {};
  Binary binary[kFunctionCount] = {};
};

LibraryFunctions FindLibraryFunctions() {
  LibraryFunctions found;
  for (std::size_t f : {kCos, kSin, kLog, kExp})
    found.unary[f] = reinterpret_cast<Unary>(dlsym(RTLD_NEXT, kFunctionNames[f]));
  for (std::size_t f : {kPow, kAtan2})
    found.binary[f] = reinterpret_cast<Binary>(dlsym(RTLD_NEXT, kFunctionNames[f]));
  return found;
}

// Found at the first call, which may come before main.
const LibraryFunctions& Library() {
  static const LibraryFunctions found = FindLibraryFunctions();
  return found;
}

// One function's calls: all of them counted, and the arguments of runs of kRun consecutive
// calls kept, one run chosen at random out of every `stride` runs. The runs keep the compile's
// order of the calls, which the library's branches are predicted by: neighbouring lanes take
// neighbouring arguments. When the sample is full, one run of every two neighbours goes and the
// stride doubles, so the sample stays spread evenly over the whole compile. (A fixed run out of
// each stride would see the same elements every time: the calls come in powers of two.)
struct CallSample {
  static constexpr std::size_t kRun = 4096;
  static constexpr std::size_t kRuns = 256;
  uint64_t calls = 0;
  uint64_t stride = 1;
  uint64_t pick = 0;
  std::mt19937_64 choose{0x5eed};
  std::vector<std::array<double, 2>> arguments;

  void Add(double a, double b) {
    const uint64_t run = calls / kRun;
    if (calls++ % kRun == 0 && run % stride == 0) {
      if (arguments.size() == kRun * kRuns) Halve();
      pick = choose() % stride;
    }
    if (run % stride == pick) arguments.push_back({a, b});
  }

  void Halve() {
    for (std::size_t i = 0; i < kRuns / 2; ++i) {
      const auto from =
          arguments.begin() + static_cast<std::ptrdiff_t>((2 * i + (choose() & 1)) * kRun);
      std::copy(from, from + kRun, arguments.begin() + static_cast<std::ptrdiff_t>(i * kRun));
    }
    arguments.resize(kRun * kRuns / 2);
    stride *= 2;
  }
};

using CallRecord = std::array<CallSample, kFunctionCount>;

// The record the counting compile writes to; null while nothing is counted.
CallRecord* recording = nullptr;

inline void Note(MathsFunction f, double a, double b = 0.0) {
  if (recording != nullptr) [[unlikely]]
    (*recording)[f].Add(a, b);
}

}  // namespace

extern "C" {
double cos(double x) noexcept {
  Note(kCos, x);
  return Library().unary[kCos](x);
}
double sin(double x) noexcept {
  Note(kSin, x);
  return Library().unary[kSin](x);
}
double log(double x) noexcept {
  Note(kLog, x);
  return Library().unary[kLog](x);
}
double exp(double x) noexcept {
  Note(kExp, x);
  return Library().unary[kExp](x);
}
double pow(double x, double y) noexcept {
  Note(kPow, x, y);
  return Library().binary[kPow](x, y);
}
double atan2(double y, double x) noexcept {
  Note(kAtan2, y, x);
  return Library().binary[kAtan2](y, x);
}
}

namespace {

// The effect's table at its own grid (the anchors' 640 x 480), on one thread and one path.
struct Compile {
  const EffectDocument& document;
  VectorPath path;

  void Run() const {
    const CompileSettings settings{document.domain, document.steps, document.tracer().timeStep,
                                   document.accuracy, document.tracer().tolerance};
    const CellMapping mapping{OOB_WRAP, 640, 480, 0, 0};
    SilentProgress progress;
    DroppingSink sink(640);
    const EngineOutcome outcome =
        RunTableEngine(document.elements(), settings, mapping, sink, progress,
                       {1, TableKernel::kFlat, path}, flow::Random());
    benchmark::DoNotOptimize(outcome.lastPoint);
  }
};

// One path's compile and its floor: the calls the compile makes (counted before the floor is
// first timed) and the seconds of each timed floor and compile.
struct PathFloor {
  std::string name;
  Compile compile;
  bool counted = false;
  CallRecord record;
  std::vector<double> floorSeconds;
  std::vector<double> compileSeconds;
};

void CountCalls(PathFloor& floor) {
  if (floor.counted) return;
  recording = &floor.record;
  floor.compile.Run();
  recording = nullptr;
  floor.counted = true;
}

// `calls` calls of the library's function, cycling over the sample in its order; each result
// goes to memory, as the lanes keep them.
double CallsInALoop(MathsFunction f, const CallSample& sample, std::vector<double>& results) {
  const std::size_t n = sample.arguments.size();
  results.resize(n);
  uint64_t left = sample.calls;
  while (left > 0) {
    const std::size_t count = left < n ? static_cast<std::size_t>(left) : n;
    if (Library().unary[f] != nullptr) {
      const Unary call = Library().unary[f];
      for (std::size_t i = 0; i < count; ++i) results[i] = call(sample.arguments[i][0]);
    } else {
      const Binary call = Library().binary[f];
      for (std::size_t i = 0; i < count; ++i)
        results[i] = call(sample.arguments[i][0], sample.arguments[i][1]);
    }
    benchmark::DoNotOptimize(results.data());
    left -= count;
  }
  return n == 0 ? 0.0 : results[0];
}

// Each iteration's seconds, given to the benchmark and kept in `kept`.
template <class Work>
void TimeEach(benchmark::State& state, std::vector<double>& kept, Work work) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    kept.push_back(seconds);
  }
}

void TimeFloor(benchmark::State& state, PathFloor* floor) {
  CountCalls(*floor);
  std::vector<double> results;
  TimeEach(state, floor->floorSeconds, [&] {
    for (std::size_t f = 0; f < kFunctionCount; ++f) {
      const CallSample& sample = floor->record[f];
      if (!sample.arguments.empty())
        benchmark::DoNotOptimize(CallsInALoop(static_cast<MathsFunction>(f), sample, results));
    }
  });
  for (std::size_t f = 0; f < kFunctionCount; ++f)
    state.counters[kFunctionNames[f]] = static_cast<double>(floor->record[f].calls);
}

void TimeCompile(benchmark::State& state, PathFloor* floor) {
  TimeEach(state, floor->compileSeconds, [floor] { floor->compile.Run(); });
  const double floorSeconds = Median(floor->floorSeconds);
  if (floorSeconds > 0.0)
    state.counters["floor_ratio"] = Median(floor->compileSeconds) / floorSeconds;
}

// Each compile and its floor run this often, a short run each time, taking turns with the
// others (see TakingTurns); the summary takes every run into account.
constexpr int32_t kRepetitions = 6;
constexpr double kMinSeconds = 0.1;

// One line per path timed both ways: the calls, the floor and the compile (median and
// fastest), and their ratios.
void PrintSummary(const std::vector<std::unique_ptr<PathFloor>>& floors) {
  for (const auto& floor : floors) {
    if (floor->floorSeconds.empty() || floor->compileSeconds.empty()) continue;
    std::string calls;
    for (std::size_t f = 0; f < kFunctionCount; ++f) {
      if (floor->record[f].calls == 0) continue;
      calls += std::string(calls.empty() ? "" : " ") + kFunctionNames[f] + "=" +
               std::to_string(floor->record[f].calls);
    }
    const double floorMedian = Median(floor->floorSeconds);
    const double compileMedian = Median(floor->compileSeconds);
    const double floorBest = Fastest(floor->floorSeconds);
    const double compileBest = Fastest(floor->compileSeconds);
    std::printf(
        "path=%s calls: %s floor_seconds=%.4f compile_seconds=%.4f ratio=%.3f "
        "(fastest: %.4f %.4f ratio=%.3f)\n",
        floor->name.c_str(), calls.c_str(), floorMedian, compileMedian, compileMedian / floorMedian,
        floorBest, compileBest, compileBest / floorBest);
  }
}

}  // namespace

int main(int argc, char** argv) {
  TakingTurns commandLine(argc, argv);
  benchmark::Initialize(commandLine.argc(), commandLine.argv());
  const int32_t repetitions = commandLine.Repetitions(kRepetitions);
  const std::string effect = *commandLine.argc() > 1
                                 ? commandLine.argv()[1]
                                 : FLOWTAB_BUILD_DIR "/bench/anchor_cosine_effect.pfd";
  const std::unique_ptr<EffectDocument> document = LoadBenchEffect(effect);
  if (document == nullptr || Library().unary[kCos] == nullptr) {
    std::fprintf(stderr, "cannot read %s (build the anchor_cosine_effect target first)\n",
                 effect.c_str());
    return 1;
  }
  std::vector<std::unique_ptr<PathFloor>> floors;
  for (const auto& [path, name, width] : OfferedPaths()) {
    floors.push_back(
        std::make_unique<PathFloor>(PathFloor{name, {*document, path}, false, {}, {}, {}}));
    PathFloor* floor = floors.back().get();
    for (auto* registered :
         {benchmark::RegisterBenchmark(("MathsFloor/" + name).c_str(), TimeFloor, floor),
          benchmark::RegisterBenchmark(("EnvelopeCompile/" + name + "/threads:1").c_str(),
                                       TimeCompile, floor)}) {
      registered->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(kMinSeconds);
      if (repetitions > 0) registered->Repetitions(repetitions);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  PrintSummary(floors);
  benchmark::Shutdown();
  return 0;
}
