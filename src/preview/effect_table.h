#pragma once

// What the previews need from the table engine: the table bytes of an effect, and where each
// cell's point ended, both compiled in memory exactly as flowtab compiles them.

#include <cstdint>
#include <optional>
#include <vector>

#include "table/table_cell.h"
#include "table/table_compiler.h"
#include "table/table_progress.h"

class EffectDocument;

// The bytes of the table flowtab writes for `document` and `request`, made in memory; nothing
// reaches standard output. Nothing is returned when the memory stream cannot be made.
std::optional<std::vector<uint8_t>> CompileTableBytes(EffectDocument& document,
                                                      const TableRequest& request);
// The same, reporting each row written to `progress`.
std::optional<std::vector<uint8_t>> CompileTableBytes(EffectDocument& document,
                                                      const TableRequest& request,
                                                      TableProgress& progress);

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
