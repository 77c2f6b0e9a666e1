#pragma once

// What the in-process compile benchmarks share: a sink that packs each row as a table would and
// drops it, an effect file read into a document, and the vector paths to compile on.

#include <benchmark/benchmark.h>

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
