#pragma once

// What the previews need from the table engine beside its bytes (document/table_bytes.h): where
// each cell's point ended, compiled in memory exactly as flowtab compiles the table.

#include <cstdint>
#include <vector>

#include "table/table_cell.h"
#include "table/table_compiler.h"

class EffectDocument;

// Every cell of the request's grid, row 0 (largest y) first and each row from column 0: the
// (column, row) it names after the out-of-bounds mode, and how its point ended.
struct CellEndGrid {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<TableCell> cells;
};

// The cells of the table CompileTableBytes makes, with their status, from the same computation
// (same integrator, steps, order and random draws). The document's point, evaluators and
// integrator are left as they were.
CellEndGrid CompileCellGrid(EffectDocument& document, const TableRequest& request);
