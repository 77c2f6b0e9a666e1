#pragma once

#include <vector>

#include "base/vec2.h"
#include "table/cell_mapping.h"
#include "table/compile_settings.h"
#include "table/table_cell.h"
#include "table/table_progress.h"
#include "table/table_sink.h"

class ElementSet;

// What a compilation came to: whether every row reached the sink, and the end point of the
// last cell of the last block computed (unset when no cell was computed).
struct EngineOutcome {
  bool complete = false;
  bool computedAny = false;
  Vec2 lastPoint;
};

// Computes the translation table of `elements` over the grid `mapping` (its width, height and
// out-of-bounds mode) laid on settings.domain: every cell's start point is carried backwards
// through the field by the settings' integrator and named by the cell it ends in. Rows go to
// `sink` in order and each row written is reported to `progress`; at the first row the sink
// cannot write, nothing more is computed. Bytes and progress are the same for every thread
// count and either kernel. The process-wide random generator is left where one thread
// computing the same rows would leave it. The element set is only read by the flat kernel;
// the reference kernel uses (and overwrites) the elements' caches.
EngineOutcome RunTableEngine(ElementSet& elements, const CompileSettings& settings,
                             const CellMapping& mapping, TableSink& sink, TableProgress& progress,
                             const EngineOptions& options);

// Every cell of the grid, in memory, row-major (cell (i, j) at j * W + i), without progress.
std::vector<TableCell> CompileCells(ElementSet& elements, const CompileSettings& settings,
                                    const CellMapping& mapping, const EngineOptions& options);
