#pragma once

#include "table/cell_grid.h"
#include "table/cell_producer.h"
#include "table/compile_settings.h"
#include "table/field_kernel.h"
#include "table/lane_path.h"
#include "table/random_jump.h"

// The steps a cell takes for the run parameter `steps`, and the field evaluations (sweeps) one
// step of the fixed-step integrator `accuracy` makes (0 for the adaptive integrator, whose
// count depends on its errors).
int64_t StepsPerCell(int32_t steps);
uint64_t SweepsPerStep(int32_t accuracy);

// The flat kernel's cells, in groups carried through the integrator together by one compiled
// lane path (see lane_path.h). With Euler, midpoint or RK4 every cell makes the same number of
// random draws, so a block's first cell starts from the generator state jumped ahead over the
// cells before it and blocks are independent. The adaptive integrator restarts every cell from
// the time step and is independent per cell without a random term; with one, its draws depend
// on the path, and the cells run one at a time in order (Sequential).
class KernelProducer : public CellProducer {
 public:
  // `random`: the generator before the first cell; `path`: the vector path asked for (the
  // processor's widest one runs when it lacks it). The kernel and the grid must outlive the
  // producer.
  KernelProducer(const FieldKernel& kernel, const CompileSettings& settings, const CellGrid& grid,
                 flow::Random random, VectorPath path);

  bool Sequential() const override { return adaptive_ && job_.kernel.RandomElementCount() > 0; }
  // About how much computing one cell takes, in element evaluations: the field evaluations of
  // its steps (the adaptive integrator counted at the fewest a step makes) times the elements,
  // a modulated one counted as kModulatedWork and the integrator's own arithmetic as one more.
  // An estimate for choosing how many threads to start; the cells do not depend on it.
  double WorkPerCell() const;
  static constexpr double kModulatedWork = 16.0;
  Vec2 Produce(int64_t first, int32_t count, TableCell* cells) override;
  flow::Random RandomAfter(int64_t cells) const override;

 private:
  Vec2 StartPoints(int64_t first, int32_t count, TableCell* cells) const;

  LaneJob job_;
  const LanePath& lanes_;
  bool adaptive_;
  uint32_t randomStart_;
  uint64_t drawsPerCell_ = 0;
  // The generator of the sequential adaptive path, where it has got to.
  flow::Random carried_;
};
