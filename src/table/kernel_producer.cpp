/*
 * Turns a block of grid cells into table cells by passing it to the lane path picked at
 * construction, and accounts for the random draws this uses. For Euler, midpoint and RK4 the draws
 * per cell are a fixed product, so a block's generator state follows from its first index alone.
 * The adaptive integrator with random elements instead advances one carried generator, so its
 * blocks depend on the order they are produced in.
 */
#include "table/kernel_producer.h"

#include "integrate/integrator.h"

// Each sweep makes one draw per random element.
uint64_t SweepsPerStep(int32_t accuracy) {
  switch (accuracy) {
    case INTEGRATOR_EULER:
      return 1;
    case INTEGRATOR_MIDPOINT:
      return 2;
    case INTEGRATOR_RK4:
      return 4;
    default:
      return 0;
  }
}

// Field evaluations in one step of the adaptive integrator at the least: a whole step and two
// half steps, which share their first evaluation.
constexpr uint64_t kFewestAdaptiveSweeps = 11;

// Widened before adding, so the largest int32_t does not overflow; 9 gives 10, while 0 and
// negatives give 1.
int64_t StepsPerCell(int32_t steps) { return steps > 0 ? int64_t{steps} + 1 : 1; }

namespace {

// Wrapping products are exact here: the generator's period divides 2^64.
uint64_t DrawsPerCell(const FieldKernel& kernel, const CompileSettings& settings) {
  // RK4 with steps = 9 and 3 random elements gives 10 * 4 * 3 = 120; the adaptive integrator gives
  // 0.
  return static_cast<uint64_t>(StepsPerCell(settings.steps)) * SweepsPerStep(settings.accuracy) *
         static_cast<uint64_t>(kernel.RandomElementCount());
}

}  // namespace

// job_ is initialised before drawsPerCell_, so its jump computes the count itself instead of
// reading the member.
KernelProducer::KernelProducer(const FieldKernel& kernel, const CompileSettings& settings,
                               const CellGrid& grid, flow::Random random, VectorPath path)
    : job_{kernel,
           grid,
           settings.accuracy,
           settings.timeStep,
           StepsPerCell(settings.steps),
           settings.tolerance,
           settings.domain.maxX - settings.domain.minX,
           settings.domain.maxY - settings.domain.minY,
           RandomJump::Over(DrawsPerCell(kernel, settings))},
      lanes_(LanePathOf(AvailableVectorPath(path))),
      adaptive_(settings.accuracy == INTEGRATOR_ADAPTIVE_RK4),
      randomStart_(random.state()),
      drawsPerCell_(DrawsPerCell(kernel, settings)),
      carried_(random) {}

Vec2 KernelProducer::Produce(int64_t first, int32_t count, TableCell* cells) {
  switch (job_.accuracy) {
    case INTEGRATOR_EULER:
    case INTEGRATOR_MIDPOINT:
    case INTEGRATOR_RK4: {
      // With 120 draws per cell, a block starting at cell 100 jumps 12000 draws ahead.
      const uint32_t state =
          RandomJump::Over(static_cast<uint64_t>(first) * drawsPerCell_).Apply(randomStart_);
      return lanes_.fixedSteps(job_, first, count, cells, state);
    }
    case INTEGRATOR_ADAPTIVE_RK4:
      return lanes_.adaptiveSteps(job_, first, count, cells, Sequential() ? &carried_ : nullptr);
    default:
      return StartPoints(first, count, cells);
  }
}

double KernelProducer::WorkPerCell() const {
  const uint64_t sweeps = adaptive_ ? kFewestAdaptiveSweeps : SweepsPerStep(job_.accuracy);
  const FieldKernel& kernel = job_.kernel;
  const double elements = (kernel.ElementCount() - kernel.ModulatedElementCount()) +
                          kModulatedWork * kernel.ModulatedElementCount() + 1.0;
  return static_cast<double>(job_.stepsPerCell) * static_cast<double>(sweeps) * elements;
}

// For the sequential adaptive case `cells` is ignored: the result is right only once exactly those
// cells have been produced.
flow::Random KernelProducer::RandomAfter(int64_t cells) const {
  if (job_.kernel.RandomElementCount() == 0) return flow::Random(randomStart_);
  if (adaptive_) return carried_;
  return flow::Random(
      RandomJump::Over(static_cast<uint64_t>(cells) * drawsPerCell_).Apply(randomStart_));
}

// Without a known integrator each cell is located from its unmoved start point; at width 10, index
// 23 is column 3, row 2.
Vec2 KernelProducer::StartPoints(int64_t first, int32_t count, TableCell* cells) const {
  const int32_t width = job_.grid.width();
  Vec2 start;
  for (int32_t k = 0; k < count; ++k) {
    const int64_t index = first + k;
    const int32_t i = static_cast<int32_t>(index % width);
    const int32_t j = static_cast<int32_t>(index / width);
    start = Vec2{job_.grid.StartX(i), job_.grid.StartY(j)};
    cells[k] = job_.grid.Locate(start.x, start.y, i, j);
  }
  return start;
}
