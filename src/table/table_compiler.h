#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "flow/random_generator.h"
#include "table/cell_mapping.h"
#include "table/compile_settings.h"
#include "table/table_cell.h"
#include "table/table_engine.h"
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

// One compilation's inputs besides the table asked for: the effect's settings, how the engine
// runs, and the generator the first cell draws from.
struct CompileJob {
  CompileSettings settings;
  EngineOptions engine;
  flow::Random random;
};

// Writes the translation table of `elements` to `out`, row by row, printing progress on standard
// output. Stops at the first row that cannot be written (the outcome is then not complete).
// The outcome holds the end point of the last cell computed and the generator after it.
[[nodiscard]] EngineOutcome CompileTable(std::FILE* out, const TableRequest& request,
                                         const CompileJob& job, const ElementSet& elements);
// The same, reporting each row written to `progress` instead of printing.
[[nodiscard]] EngineOutcome CompileTable(std::FILE* out, const TableRequest& request,
                                         const CompileJob& job, const ElementSet& elements,
                                         TableProgress& progress);

// Every cell of a table in memory, row-major, with where its point ended, and the generator
// after the last of them.
struct CompiledCells {
  std::vector<TableCell> cells;
  flow::Random random;
};

// The cells of the table CompileTable writes for `request`: the same computation, with no
// output and no progress.
CompiledCells CompileCells(const TableRequest& request, const CompileJob& job,
                           const ElementSet& elements);
