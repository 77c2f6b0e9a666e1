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

// The effect file at `path`, loaded; null when it cannot be opened.
inline std::unique_ptr<EffectDocument> LoadEffectFile(const char* path) {
  auto document = std::make_unique<EffectDocument>();
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return nullptr;
  document->Load(in);
  std::fclose(in);
  return document;
}

// The flat kernel's vector paths that this processor runs as asked, with their names.
inline std::vector<std::pair<VectorPath, std::string>> OfferedPaths() {
  std::vector<std::pair<VectorPath, std::string>> offered;
  for (const auto& [path, name] :
       {std::pair{VectorPath::kScalar, "off"}, std::pair{VectorPath::kSse2, "sse2"},
        std::pair{VectorPath::kAvx2, "avx2"}, std::pair{VectorPath::kAvx512, "avx512"}}) {
    if (AvailableVectorPath(path) == path) offered.emplace_back(path, name);
  }
  return offered;
}
