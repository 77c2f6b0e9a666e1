#pragma once

// The lane loops of one lane path. A lane path's source includes table/lane_path.h, opens its
// target region and its own namespace, and includes this file there once; so this file and the
// files it includes bring no headers of their own.
//
// FixedEntry<L> and AdaptiveEntry<L> are the path's LanePath functions with L lanes.

#include "table/field_kernel_lanes.h"
#include "table/lane_stages.h"

// LaneAdaptive and GroupCells are built on LaneStages, so they come after it.
#include "table/lane_adaptive.h"
#include "table/lane_cells.h"

template <int Kind, std::size_t L>
Vec2 FixedSteps(const LaneJob& job, int64_t first, int32_t count, TableCell* cells,
                uint32_t state) {
  uint32_t next = state;
  flow::Random rng[L];
  LaneStages<L> lanes(job.kernel, rng);
  GroupCells<L> walk(job.grid, first);
  lanes.SetStep(job.timeStep);
  Vec2 last;
  for (int32_t group = 0; group < count; group += static_cast<int32_t>(L)) {
    // A short last group repeats its last cell in the spare lanes and discards them.
    const std::size_t n = std::min(L, static_cast<std::size_t>(count - group));
    walk.Start(n, lanes);
    for (std::size_t l = 0; l < L; ++l) {
      rng[l] = flow::Random(next);
      if (l + 1 < n) next = job.perCell.Apply(next);
    }
    next = job.perCell.Apply(next);
    for (int64_t s = 0; s < job.stepsPerCell; ++s) {
      if constexpr (Kind == INTEGRATOR_EULER) lanes.EulerStep();
      if constexpr (Kind == INTEGRATOR_MIDPOINT) lanes.MidpointStep();
      if constexpr (Kind == INTEGRATOR_RK4) lanes.Rk4Step();
    }
    walk.Locate(lanes, cells + group);
    last = Vec2{LaneStages<L>::Get(lanes.x, n - 1), LaneStages<L>::Get(lanes.y, n - 1)};
  }
  return last;
}

template <std::size_t L>
Vec2 FixedEntry(const LaneJob& job, int64_t first, int32_t count, TableCell* cells,
                uint32_t state) {
  switch (job.accuracy) {
    case INTEGRATOR_EULER:
      return FixedSteps<INTEGRATOR_EULER, L>(job, first, count, cells, state);
    case INTEGRATOR_MIDPOINT:
      return FixedSteps<INTEGRATOR_MIDPOINT, L>(job, first, count, cells, state);
    default:
      return FixedSteps<INTEGRATOR_RK4, L>(job, first, count, cells, state);
  }
}

// The cell of the block each lane works on (-1: none left), where it lies and how many of its
// steps are done.
template <std::size_t L>
struct LaneCells {
  int32_t cell[L] = {};
  int32_t column[L] = {};
  int32_t row[L] = {};
  int64_t stepsDone[L] = {};
  int32_t next = 0;
};

// Gives lane l the next cell of the block, from its corner and the time step; false when none
// is left.
template <std::size_t L>
bool LoadCell(const LaneJob& job, std::size_t l, int64_t first, int32_t count, LaneCells<L>& lanes,
              LaneStages<L>& at) {
  if (lanes.next == count) {
    lanes.cell[l] = -1;
    return false;
  }
  lanes.cell[l] = lanes.next++;
  const int64_t index = first + lanes.cell[l];
  lanes.column[l] = static_cast<int32_t>(index % job.grid.width());
  lanes.row[l] = static_cast<int32_t>(index / job.grid.width());
  lanes.stepsDone[l] = 0;
  LaneStages<L>::Set(at.x, l, job.grid.StartX(lanes.column[l]));
  LaneStages<L>::Set(at.y, l, job.grid.StartY(lanes.row[l]));
  LaneStages<L>::Set(at.h, l, job.timeStep);
  return true;
}

// Lanes that finish their cell take up the next one of the block while the others carry on.
template <std::size_t L>
Vec2 AdaptiveSteps(const LaneJob& job, int64_t first, int32_t count, TableCell* cells,
                   flow::Random* rng) {
  LaneAdaptive<L> adaptive(job.kernel, rng, job.tolerance, job.scaleX, job.scaleY);
  LaneStages<L>& at = adaptive.stages;
  LaneCells<L> lanes;
  int active = 0;
  for (std::size_t l = 0; l < L; ++l) active += LoadCell(job, l, first, count, lanes, at) ? 1 : 0;
  Vec2 last;
  while (active > 0) {
    adaptive.Attempt();
    for (std::size_t l = 0; l < L; ++l) {
      if (lanes.cell[l] < 0) {
        adaptive.Rewind(l);
        continue;
      }
      if (!adaptive.Settle(l) || ++lanes.stepsDone[l] < job.stepsPerCell) continue;
      const Vec2 end{LaneStages<L>::Get(at.x, l), LaneStages<L>::Get(at.y, l)};
      cells[lanes.cell[l]] = job.grid.Locate(end.x, end.y, lanes.column[l], lanes.row[l]);
      if (lanes.cell[l] == count - 1) last = end;
      if (!LoadCell(job, l, first, count, lanes, at)) --active;
    }
  }
  return last;
}

template <std::size_t L>
Vec2 AdaptiveEntry(const LaneJob& job, int64_t first, int32_t count, TableCell* cells,
                   flow::Random* carried) {
  if (carried != nullptr) return AdaptiveSteps<1>(job, first, count, cells, carried);
  flow::Random unused[L];
  return AdaptiveSteps<L>(job, first, count, cells, unused);
}
