// The visualiser's frame as pfdtool preview and the design page's live view make it: one
// FrameRenderer::Next (sound fed in as a line, blur and decay, the move by the whirlpool's
// table, palette cycling) at the DOS and the Winamp layouts, on one core. Reports the time per
// frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/effect_document.h"
#include "document/table_bytes.h"
#include "render/frame_renderer.h"
#include "render/sound_source.h"
#include "render/translation_table.h"

namespace {

TranslationTable WhirlpoolTable(TableFormat format) {
  auto document = std::make_unique<EffectDocument>();
  std::FILE* in = std::fopen(FLOWTAB_BUILD_DIR "/examples/whirlpool.pfd", "rb");
  if (in == nullptr) std::abort();
  document->Load(in);
  std::fclose(in);
  TableRequest request;
  request.format = format;
  std::string bytes;
  TranslationTable table;
  if (!CompileTableBytes(*document, request, EngineOptions{}, bytes).ok() ||
      !ReadTranslationTable({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, table)
           .ok()) {
    std::abort();
  }
  return table;
}

void RenderFrames(benchmark::State& state, TableFormat format, FadeMode fade, FeedStyle feed) {
  const TranslationTable table = WhirlpoolTable(format);
  const BuiltinSignal signal;
  RenderSettings settings;
  settings.feed = feed;
  settings.fade = fade;
  settings.cycle = true;
  FrameRenderer renderer(table, settings, signal, std::vector<uint8_t>(table.source.size(), 0));
  for (auto _ : state) benchmark::DoNotOptimize(renderer.Next());
  state.counters["pixels"] = static_cast<double>(table.source.size());
}

void DosBlurLine(benchmark::State& state) {
  RenderFrames(state, FORMAT_DOS, FadeMode::kBlur, FeedStyle::kLine);
}
void WinampBlurLine(benchmark::State& state) {
  RenderFrames(state, FORMAT_WINAMP, FadeMode::kBlur, FeedStyle::kLine);
}
void WinampDecayCircle(benchmark::State& state) {
  RenderFrames(state, FORMAT_WINAMP, FadeMode::kDecay, FeedStyle::kCircle);
}
void WinampMoveOnly(benchmark::State& state) {
  RenderFrames(state, FORMAT_WINAMP, FadeMode::kNone, FeedStyle::kPicture);
}

BENCHMARK(DosBlurLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(WinampBlurLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(WinampDecayCircle)->Unit(benchmark::kMicrosecond);
BENCHMARK(WinampMoveOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
