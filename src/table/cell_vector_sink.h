#pragma once

#include <vector>

#include "table/table_sink.h"

// Collects every cell in memory, row by row in grid order (cell (i, j) at j * W + i), for
// callers that want the computed cells rather than a table file. It never fails.
class CellVectorSink : public TableSink {
 public:
  void PutCells(int32_t row, int32_t firstColumn, std::span<const TableCell> cells) override;
  bool FinishRow(int32_t) override { return true; }

  std::vector<TableCell> cells;
};
