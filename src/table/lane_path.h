#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/vec2.h"
#include "flow/doublet.h"
#include "flow/flow_element.h"
#include "flow/list_order.h"
#include "flow/modulation.h"
#include "flow/random_generator.h"
#include "flow/source.h"
#include "flow/uniform_flow.h"
#include "flow/vortex.h"
#include "integrate/integrator.h"
#include "integrate/runge_kutta_stages.h"
#include "integrate/step_control.h"
#include "table/cell_grid.h"
#include "table/compile_settings.h"
#include "table/field_kernel.h"
#include "table/random_jump.h"
#include "table/table_cell.h"

// What the lane loops need to integrate the cells of a block: the kernel, the grid, the
// integrator and its settings, and the generator jump over one cell's draws.
struct LaneJob {
  const FieldKernel& kernel;
  const CellGrid& grid;
  int32_t accuracy;
  double timeStep;
  int64_t stepsPerCell;
  double tolerance;
  double scaleX;
  double scaleY;
  RandomJump perCell;
};

// One compiled form of the lane loops: the same source built for one instruction set with its
// own lane count. Every form computes every cell with exactly the same IEEE operations in the
// same order, so all give the same bits.
struct LanePath {
  // Euler, midpoint or RK4 over cells first to first + count - 1; `state` is the generator
  // state before the first cell's draws. Returns the last cell's end point.
  Vec2 (*fixedSteps)(const LaneJob& job, int64_t first, int32_t count, TableCell* cells,
                     uint32_t state);
  // The adaptive integrator over the same cells. `carried` null: no random term, the cells run
  // in lanes; otherwise one cell at a time, drawing from and advancing *carried.
  Vec2 (*adaptiveSteps)(const LaneJob& job, int64_t first, int32_t count, TableCell* cells,
                        flow::Random* carried);
};

// The path that runs for a request: the one asked for when the processor has it, else the
// widest one it has (never kWidest).
VectorPath AvailableVectorPath(VectorPath requested);
// The compiled form of an available path.
const LanePath& LanePathOf(VectorPath path);

// The compiled forms, one per source file.
const LanePath& ScalarLanePath();
const LanePath& Sse2LanePath();
const LanePath& Avx2LanePath();
const LanePath& Avx512LanePath();
