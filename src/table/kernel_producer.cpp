#include "table/kernel_producer.h"

#include <algorithm>

#include "flow/random_generator.h"
#include "integrate/integrator.h"
#include "table/lane_adaptive.h"
#include "table/lane_stages.h"

namespace {

// Sweeps per step of the fixed-step integrators; each sweep makes one draw per random element.
uint64_t SweepsPerStep(int32_t accuracy) {
  switch (accuracy) {
    case INTEGRATOR_EULER: return 1;
    case INTEGRATOR_MIDPOINT: return 2;
    case INTEGRATOR_RK4: return 4;
    default: return 0;
  }
}

}  // namespace

KernelProducer::KernelProducer(const FieldKernel& kernel, const CompileSettings& settings,
                               const CellGrid& grid, uint32_t randomState)
    : kernel_(kernel),
      grid_(grid),
      accuracy_(settings.accuracy),
      adaptive_(settings.accuracy == INTEGRATOR_ADAPTIVE_RK4),
      timeStep_(settings.timeStep),
      stepsPerCell_(settings.steps > 0 ? int64_t{settings.steps} + 1 : 1),
      tolerance_(settings.tolerance),
      scaleX_(settings.domain.maxX - settings.domain.minX),
      scaleY_(settings.domain.maxY - settings.domain.minY),
      randomStart_(randomState),
      carried_(randomState) {
  // Wrapping products are exact here: the generator's period divides 2^64.
  drawsPerCell_ = static_cast<uint64_t>(stepsPerCell_) * SweepsPerStep(accuracy_) *
                  static_cast<uint64_t>(kernel.RandomElementCount());
  perCell_ = RandomJump::Over(drawsPerCell_);
}

Vec2 KernelProducer::Produce(int64_t first, int32_t count, TableCell* cells) {
  switch (accuracy_) {
    case INTEGRATOR_EULER: return FixedSteps<INTEGRATOR_EULER>(first, count, cells);
    case INTEGRATOR_MIDPOINT: return FixedSteps<INTEGRATOR_MIDPOINT>(first, count, cells);
    case INTEGRATOR_RK4: return FixedSteps<INTEGRATOR_RK4>(first, count, cells);
    case INTEGRATOR_ADAPTIVE_RK4: {
      if (Sequential()) return AdaptiveSteps<1>(first, count, cells, &carried_);
      uint32_t unused[kLanes] = {};
      return AdaptiveSteps<kLanes>(first, count, cells, unused);
    }
    default: return StartPoints(first, count, cells);
  }
}

void KernelProducer::SettleRandom(int64_t cells) {
  if (kernel_.RandomElementCount() == 0) return;
  if (adaptive_) {
    flow::SetRandomState(carried_);
  } else {
    flow::SetRandomState(RandomJump::Over(static_cast<uint64_t>(cells) * drawsPerCell_).Apply(randomStart_));
  }
}

template <int Kind>
Vec2 KernelProducer::FixedSteps(int64_t first, int32_t count, TableCell* cells) const {
  constexpr std::size_t L = kLanes;
  const int32_t width = grid_.width();
  uint32_t next = RandomJump::Over(static_cast<uint64_t>(first) * drawsPerCell_).Apply(randomStart_);
  uint32_t rng[L] = {};
  LaneStages<L> lanes(kernel_, rng);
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
      lanes.x[l] = grid_.StartX(column[l]);
      lanes.y[l] = grid_.StartY(row[l]);
      lanes.h[l] = timeStep_;
      rng[l] = next;
      if (l < n) next = perCell_.Apply(next);
    }
    for (int64_t s = 0; s < stepsPerCell_; ++s) {
      if constexpr (Kind == INTEGRATOR_EULER) lanes.EulerStep();
      if constexpr (Kind == INTEGRATOR_MIDPOINT) lanes.MidpointStep();
      if constexpr (Kind == INTEGRATOR_RK4) lanes.Rk4Step();
    }
    for (std::size_t l = 0; l < n; ++l) {
      cells[static_cast<std::size_t>(group) + l] = grid_.Locate(lanes.x[l], lanes.y[l], column[l], row[l]);
    }
    last = Vec2{lanes.x[n - 1], lanes.y[n - 1]};
  }
  return last;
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

template <std::size_t L>
bool KernelProducer::LoadCell(std::size_t l, int64_t first, int32_t count, LaneCells<L>& lanes, LaneStages<L>& at) const {
  if (lanes.next == count) {
    lanes.cell[l] = -1;
    return false;
  }
  lanes.cell[l] = lanes.next++;
  const int64_t index = first + lanes.cell[l];
  lanes.column[l] = static_cast<int32_t>(index % grid_.width());
  lanes.row[l] = static_cast<int32_t>(index / grid_.width());
  lanes.stepsDone[l] = 0;
  at.x[l] = grid_.StartX(lanes.column[l]);
  at.y[l] = grid_.StartY(lanes.row[l]);
  at.h[l] = timeStep_;
  return true;
}

template <std::size_t L>
Vec2 KernelProducer::AdaptiveSteps(int64_t first, int32_t count, TableCell* cells, uint32_t* rng) const {
  LaneAdaptive<L> adaptive(kernel_, rng, tolerance_, scaleX_, scaleY_);
  LaneStages<L>& at = adaptive.stages;
  LaneCells<L> lanes;
  int active = 0;
  for (std::size_t l = 0; l < L; ++l) active += LoadCell(l, first, count, lanes, at) ? 1 : 0;
  Vec2 last;
  while (active > 0) {
    adaptive.Attempt();
    for (std::size_t l = 0; l < L; ++l) {
      if (lanes.cell[l] < 0) {
        adaptive.Rewind(l);
        continue;
      }
      if (!adaptive.Settle(l) || ++lanes.stepsDone[l] < stepsPerCell_) continue;
      cells[lanes.cell[l]] = grid_.Locate(at.x[l], at.y[l], lanes.column[l], lanes.row[l]);
      if (lanes.cell[l] == count - 1) last = Vec2{at.x[l], at.y[l]};
      if (!LoadCell(l, first, count, lanes, at)) --active;
    }
  }
  return last;
}

Vec2 KernelProducer::StartPoints(int64_t first, int32_t count, TableCell* cells) const {
  const int32_t width = grid_.width();
  Vec2 start;
  for (int32_t k = 0; k < count; ++k) {
    const int64_t index = first + k;
    const int32_t i = static_cast<int32_t>(index % width);
    const int32_t j = static_cast<int32_t>(index / width);
    start = Vec2{grid_.StartX(i), grid_.StartY(j)};
    cells[k] = grid_.Locate(start.x, start.y, i, j);
  }
  return start;
}
