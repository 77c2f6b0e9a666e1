#pragma once

// What the in-process compile benchmarks share: a sink that packs each row as a table would and
// drops it, an effect file read into a document, the vector paths to compile on, and the
// command line that makes a compile and its floor take turns.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "document/effect_document.h"
#include "document/effect_input.h"
#include "table/lane_path.h"
#include "table/table_layout.h"
#include "table/table_sink.h"

// Packs each row as a table would and drops it.
class DroppingSink : public TableSink {
 public:
  explicit DroppingSink(int32_t width)
      : layout_(TableLayout::For(FORMAT_LINUX_MAC, width, 1, 0)),
        row_(4 * static_cast<std::size_t>(width)) {}
  void PutCells(int32_t, int32_t firstColumn, std::span<const TableCell> cells) override {
    layout_.StoreCells(row_.data(), firstColumn, cells);
  }
  bool FinishRow(int32_t) override {
    benchmark::DoNotOptimize(row_.data());
    return true;
  }

 private:
  TableLayout layout_;
  std::vector<unsigned char> row_;
};

// The effect file at `path`, loaded; null when it cannot be read.
inline std::unique_ptr<EffectDocument> LoadBenchEffect(const std::string& path) {
  auto document = std::make_unique<EffectDocument>();
  if (!LoadEffectFile(path, *document).ok()) return nullptr;
  return document;
}

// A flat kernel's vector path with its name and the register width of its packs: 0 to 3 for
// one to eight doubles, the index of its floor in bench/division_floor.h's kWidths.
struct OfferedPath {
  VectorPath path;
  std::string name;
  std::size_t width;
};

// The flat kernel's vector paths that this processor runs as asked.
inline std::vector<OfferedPath> OfferedPaths() {
  std::vector<OfferedPath> offered;
  for (const OfferedPath& p : {OfferedPath{VectorPath::kScalar, "off", 0},
                               OfferedPath{VectorPath::kSse2, "sse2", 1},
                               OfferedPath{VectorPath::kAvx2, "avx2", 2},
                               OfferedPath{VectorPath::kAvx512, "avx512", 3}}) {
    if (AvailableVectorPath(p.path) == p.path) offered.push_back(p);
  }
  return offered;
}

// The median and the fastest of some runs' times (0 for none).
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2.0;
}
inline double Fastest(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// The command line, with --benchmark_enable_random_interleaving=true in front unless it sets
// that flag itself: the repetitions of all benchmarks then take turns in random order, so that
// a compile and its floor sample the same stretch of time. On a shared host a compile can run
// up to twice as slow for seconds at a time while a floor keeps its pace, so each program
// repeats those two in short runs (unless --benchmark_repetitions is given) and takes their
// ratio from the fastest runs, the ones that fell in a quiet moment.
class TakingTurns {
 public:
  TakingTurns(int argc, char** argv) : args_(argv, argv + argc) {
    if (!Sets(argc, argv, "benchmark_enable_random_interleaving"))
      args_.insert(args_.begin() + 1, interleave_.data());
    repetitionsGiven_ = Sets(argc, argv, "benchmark_repetitions");
    count_ = static_cast<int>(args_.size());
    args_.push_back(nullptr);
  }

  // For benchmark::Initialize, which takes out the options it knows.
  int* argc() { return &count_; }
  char** argv() { return args_.data(); }
  // The repetitions for a compile and its floor: `wanted`, or 0 (the command line's).
  int32_t Repetitions(int32_t wanted) const { return repetitionsGiven_ ? 0 : wanted; }

 private:
  static bool Sets(int argc, char** argv, const std::string& flag) {
    for (int i = 1; i < argc; ++i) {
      if (std::string(argv[i]).rfind("--" + flag + "=", 0) == 0) return true;
    }
    return false;
  }

  std::string interleave_ = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args_;
  bool repetitionsGiven_ = false;
  int count_ = 0;
};
