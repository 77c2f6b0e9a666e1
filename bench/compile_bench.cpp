// Compiles every shipped example (FLOWTAB_BUILD_DIR/examples/*.pfd, built from examples/*.json)
// in each layout and with each accuracy 0 to 3, and reports cells compiled per second. The
// table goes to /dev/null and the progress lines are kept off the benchmark's own output. The
// engine runs as FLOWTAB_THREADS, FLOWTAB_SIMD and FLOWTAB_KERNEL say, as in flowtab.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/effect_document.h"
#include "table/cell_mapping.h"
#include "table/engine_settings.h"
#include "table/table_layout.h"

namespace {

struct Layout {
  const char* name;
  TableFormat format;
  int32_t width;
  int32_t height;
};

const Layout kLayouts[] = {
    {"dos", FORMAT_DOS, 320, 204},
    {"linux_mac_320x204", FORMAT_LINUX_MAC, 320, 204},
    {"winamp", FORMAT_WINAMP, 640, 480},
};

std::vector<std::filesystem::path> ExampleEffects() {
  std::vector<std::filesystem::path> effects;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(FLOWTAB_BUILD_DIR "/examples", error)) {
    if (entry.path().extension() == ".pfd") effects.push_back(entry.path());
  }
  std::sort(effects.begin(), effects.end());
  return effects;
}

// Points standard output at /dev/null for its lifetime, so CompileTable's progress lines cost
// their formatting but do not clutter the report.
class QuietStdout {
 public:
  QuietStdout() : saved_(dup(STDOUT_FILENO)), null_(open("/dev/null", O_WRONLY)) {
    std::fflush(stdout);
    dup2(null_, STDOUT_FILENO);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    close(null_);
  }

 private:
  int saved_;
  int null_;
};

void CompileExample(benchmark::State& state, const std::filesystem::path& effect, Layout layout,
                    int32_t accuracy, const EngineOptions& engine) {
  auto document = std::make_unique<EffectDocument>();
  std::FILE* in = std::fopen(effect.c_str(), "rb");
  if (in == nullptr) {
    state.SkipWithError("cannot open the effect file");
    return;
  }
  document->Load(in);
  std::fclose(in);
  document->accuracy = accuracy;
  std::FILE* out = std::fopen("/dev/null", "wb");
  const TableLayout grid = TableLayout::For(layout.format, layout.width, layout.height, 12);
  const double cells = static_cast<double>(grid.width) * grid.height;
  for (auto _ : state) {
    QuietStdout quiet;
    TableRequest request;
    request.tableWidth = layout.width;
    request.tableHeight = layout.height;
    request.format = layout.format;
    request.tableName = effect.filename().string();
    bool written = document->CompileTable(out, request, engine);
    benchmark::DoNotOptimize(written);
  }
  std::fclose(out);
  state.counters["cells_per_second"] = benchmark::Counter(
      cells * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const EngineOptions engine = engine_settings::Options(engine_settings::TextsFrom(std::getenv));
  const std::vector<std::filesystem::path> effects = ExampleEffects();
  if (effects.empty()) {
    std::fprintf(stderr, "no example effects in %s/examples; build the examples target first\n",
                 FLOWTAB_BUILD_DIR);
    return 1;
  }
  for (const std::filesystem::path& effect : effects) {
    for (const Layout& layout : kLayouts) {
      for (int32_t accuracy = 0; accuracy < 4; ++accuracy) {
        const std::string name = "Compile/" + effect.stem().string() + "/" + layout.name +
                                 "/accuracy" + std::to_string(accuracy);
        benchmark::RegisterBenchmark(name.c_str(), CompileExample, effect, layout, accuracy, engine)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
      }
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
