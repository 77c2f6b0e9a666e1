// The table engine on the anchors' effect (bench/anchor_effect.json: 16 unmodulated elements,
// RK4, steps 5, time step 2 over 640 x 480), compiled in-process in cells per second: the flat
// kernel on each vector path the processor offers, at one thread and at every available
// processor, next to the reference kernel (the cell-by-cell path through the element and
// integrator classes, as compiled before the engine) as baseline; the same with the adaptive
// integrator; and a 2560 x 1920 grid for the scaling. The cells are computed and packed, then
// dropped.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/effect_document.h"
#include "table/engine_settings.h"
#include "table/lane_path.h"
#include "table/table_engine.h"
#include "table/table_layout.h"

namespace {

// Packs each row as a table would and drops it.
class DroppingSink : public TableSink {
 public:
  explicit DroppingSink(int32_t width)
      : layout_(TableLayout::For(FORMAT_LINUX_MAC, width, 1, 0)),
        row_(4 * static_cast<std::size_t>(width)) {}
  void PutCells(int32_t, int32_t firstColumn, std::span<const TableCell> cells) override {
    for (const TableCell& cell : cells)
      layout_.StoreCell(row_.data(), firstColumn++, layout_.CellValue(cell.column, cell.row));
  }
  bool FinishRow(int32_t) override {
    benchmark::DoNotOptimize(row_.data());
    return true;
  }

 private:
  TableLayout layout_;
  std::vector<unsigned char> row_;
};

std::unique_ptr<EffectDocument> LoadAnchorEffect() {
  auto document = std::make_unique<EffectDocument>();
  std::FILE* in = std::fopen(FLOWTAB_BUILD_DIR "/bench/anchor_effect.pfd", "rb");
  if (in == nullptr) return nullptr;
  document->Load(in);
  std::fclose(in);
  return document;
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

void Register(const std::string& name, EngineOptions options, int32_t accuracy, int32_t width,
              int32_t height) {
  benchmark::RegisterBenchmark(name.c_str(), CompileAnchor, options, accuracy, width, height)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(1.0);
}

// The flat kernel's vector paths that this processor runs as asked, with their names.
std::vector<std::pair<VectorPath, std::string>> OfferedPaths() {
  std::vector<std::pair<VectorPath, std::string>> offered;
  for (const auto& [path, name] :
       {std::pair{VectorPath::kScalar, "off"}, std::pair{VectorPath::kSse2, "sse2"},
        std::pair{VectorPath::kAvx2, "avx2"}, std::pair{VectorPath::kAvx512, "avx512"}}) {
    if (AvailableVectorPath(path) == path) offered.emplace_back(path, name);
  }
  return offered;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const int32_t all = engine_settings::AvailableProcessors();
  const std::string allName = "threads:" + std::to_string(all);
  for (const auto& [accuracy, integrator] : {std::pair{2, "rk4"}, std::pair{3, "adaptive"}}) {
    const std::string prefix = std::string("Anchor640x480/") + integrator + "/";
    Register(prefix + "reference/threads:1", {1, TableKernel::kReference}, accuracy, 640, 480);
    for (const auto& [path, name] : OfferedPaths()) {
      Register(prefix + "flat/" + name + "/threads:1", {1, TableKernel::kFlat, path}, accuracy, 640,
               480);
      Register(prefix + "flat/" + name + "/" + allName, {all, TableKernel::kFlat, path}, accuracy,
               640, 480);
    }
  }
  for (const auto& [path, name] : OfferedPaths()) {
    Register("Anchor2560x1920/rk4/flat/" + name + "/threads:1", {1, TableKernel::kFlat, path}, 2,
             2560, 1920);
    Register("Anchor2560x1920/rk4/flat/" + name + "/" + allName, {all, TableKernel::kFlat, path}, 2,
             2560, 1920);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
