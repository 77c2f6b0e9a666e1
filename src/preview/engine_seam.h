#pragma once

// What the previews need from the table compiler: the table bytes of an effect, and where
// each cell's point ended. Both are computed here with the document's own classes.

#include <cstdint>
#include <optional>
#include <vector>

#include "table/cell_mapping.h"
#include "table/table_compiler.h"
#include "table/table_layout.h"

class EffectDocument;

// The bytes of the table flowtab writes for `document` and `request`, made in memory; nothing
// reaches standard output. Nothing is returned when the memory stream cannot be made.
std::optional<std::vector<uint8_t>> CompileTableBytes(EffectDocument& document,
                                                      const TableRequest& request);

// How a cell's point ended: in the grid, outside it (before the out-of-bounds mode), or at a
// coordinate that is not a finite number.
enum class CellStatus : uint8_t { kInside, kLeftGrid, kNotFinite };

// The (column, row) a cell names after the out-of-bounds mode, and how its point ended.
struct CellEnd {
  int32_t column = 0;
  int32_t row = 0;
  CellStatus status = CellStatus::kInside;
};

// Every cell of the request's grid, row 0 (largest y) first and each row from column 0.
struct CellGrid {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<CellEnd> cells;
};

// The cells of the table CompileTableBytes makes, with their status. Evaluates the field
// exactly as the compilation does (same integrator, steps and order); the document's
// evaluators, integrator and point are left as they were.
CellGrid CompileCellGrid(EffectDocument& document, const TableRequest& request);
