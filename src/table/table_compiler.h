#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/vec2.h"
#include "table/cell_mapping.h"
#include "table/compile_settings.h"
#include "table/table_cell.h"
#include "table/table_layout.h"
#include "table/table_progress.h"

class ElementSet;

// The table asked for: layout, grid size (Linux/Mac only), header name, out-of-bounds handling
// and blend, with flowtab's defaults.
struct TableRequest {
  int32_t tableWidth = 320;
  int32_t tableHeight = 204;
  TableFormat format = FORMAT_DOS;
  std::string tableName;
  OutOfBoundsMode outOfBounds = OOB_WRAP;
  int32_t mapX = 0;
  int32_t mapY = 0;
  int32_t blend = 12;
};

// Writes the translation table of `elements` to `out`, row by row, printing progress on standard
// output, and leaves in `point` the end point of the last cell computed. Stops at the first row
// that cannot be written and returns false; true when the whole table was written.
bool CompileTable(std::FILE* out, const TableRequest& request, const CompileSettings& settings,
                  ElementSet& elements, Vec2& point);
// The same, reporting each row written to `progress` instead of printing.
bool CompileTable(std::FILE* out, const TableRequest& request, const CompileSettings& settings,
                  ElementSet& elements, Vec2& point, TableProgress& progress);

// Every cell of the table CompileTable writes for `request`, in memory and row-major, with
// where its point ended; the same computation, with no output and no progress.
std::vector<TableCell> CompileCells(const TableRequest& request, const CompileSettings& settings,
                                    ElementSet& elements);
