#pragma once

// The lane loops of one lane path. A lane path's source includes table/lane_path.h, opens its
// target region and its own namespace, and includes this file there once; so this file and the
// files it includes bring no headers of their own.
//
// FixedEntry<L> and AdaptiveEntry<L> are the path's LanePath functions with L lanes.

#include "table/field_kernel_lanes.h"
#include "table/lane_stages.h"

// LaneAdaptive is built on LaneStages, so it comes after it.
#include "table/lane_adaptive.h"

template <int Kind, std::size_t L>
Vec2 FixedSteps(const LaneJob& job, int64_t first, int32_t count, TableCell* cells,
                uint32_t state) {
  const int32_t width = job.grid.width();
  uint32_t next = state;
  flow::Random rng[L];
  LaneStages<L> lanes(job.kernel, rng);
  int32_t column[L] = {};
  int32_t row[L] = {};
  Vec2 last;
  for (int32_t group = 0; group < count; group += static_cast<int32_t>(L)) {
    // A short last group repeats its last cell in the spare lanes and discards them.
    const std::size_t n = std::min(L, static_cast<std::size_t>(count - group));
    for (std::size_t l = 0; l < L; ++l) {
      const int64_t index = first + group + static_cast<int64_t>(std::min(l, n - 1));
      column[l] = static_cast<int32_t>(index % width);
      row[l] = static_cast<int32_t>(index / width);
      lanes.x[l] = job.grid.StartX(column[l]);
      lanes.y[l] = job.grid.StartY(row[l]);
      lanes.h[l] = job.timeStep;
      rng[l] = flow::Random(next);
      if (l < n) next = job.perCell.Apply(next);
    }
    for (int64_t s = 0; s < job.stepsPerCell; ++s) {
      if constexpr (Kind == INTEGRATOR_EULER) lanes.EulerStep();
      if constexpr (Kind == INTEGRATOR_MIDPOINT) lanes.MidpointStep();
      if constexpr (Kind == INTEGRATOR_RK4) lanes.Rk4Step();
    }
    for (std::size_t l = 0; l < n; ++l) {
      cells[static_cast<std::size_t>(group) + l] =
          job.grid.Locate(lanes.x[l], lanes.y[l], column[l], row[l]);
    }
    last = Vec2{lanes.x[n - 1], lanes.y[n - 1]};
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
  at.x[l] = job.grid.StartX(lanes.column[l]);
  at.y[l] = job.grid.StartY(lanes.row[l]);
  at.h[l] = job.timeStep;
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
      cells[lanes.cell[l]] = job.grid.Locate(at.x[l], at.y[l], lanes.column[l], lanes.row[l]);
      if (lanes.cell[l] == count - 1) last = Vec2{at.x[l], at.y[l]};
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
