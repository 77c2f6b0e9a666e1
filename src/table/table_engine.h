#pragma once

#include <vector>

#include "base/vec2.h"
#include "flow/random_generator.h"
#include "table/cell_mapping.h"
#include "table/compile_settings.h"
#include "table/table_cell.h"
#include "table/table_progress.h"
#include "table/table_sink.h"

class ElementSet;

// What a compilation came to: whether every row reached the sink, the end point of the
// last cell of the last block computed (unset when no cell was computed), and the generator
// where one thread computing the same rows would leave it.
struct EngineOutcome {
  bool complete = false;
  bool computedAny = false;
  Vec2 lastPoint;
  flow::Random random;
};

// Computes the translation table of `elements` over the grid `mapping` (its width, height and
// out-of-bounds mode) laid on settings.domain: every cell's start point is carried backwards
// through the field by the settings' integrator and named by the cell it ends in. Rows go to
// `sink` in order and each row written is reported to `progress`; at the first row the sink
// cannot write, nothing more is computed. Bytes and progress are the same for every thread
// count and either kernel. The first cell draws from `random` as it is; the outcome holds the
// generator after the rows computed. The element set is only read.
[[nodiscard]] EngineOutcome RunTableEngine(const ElementSet& elements,
                                           const CompileSettings& settings,
                                           const CellMapping& mapping, TableSink& sink,
                                           TableProgress& progress, const EngineOptions& options,
                                           flow::Random random);

// The threads worth starting for a table of `work` element evaluations: options.threads at the
// most, fewer where each would get less than options.workPerThread, and at least one.
int32_t ThreadsWorthStarting(double work, const EngineOptions& options);

// Every cell of the grid, in memory, row-major (cell (i, j) at j * W + i), without progress;
// the cells draw from `random`, which is left after the last of them.
std::vector<TableCell> CompileCells(const ElementSet& elements, const CompileSettings& settings,
                                    const CellMapping& mapping, const EngineOptions& options,
                                    flow::Random& random);
