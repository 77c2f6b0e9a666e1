#pragma once

#include "table/cell_grid.h"
#include "table/cell_producer.h"
#include "table/compile_settings.h"
#include "table/field_kernel.h"
#include "table/random_jump.h"

template <std::size_t L>
class LaneStages;
template <std::size_t L>
struct LaneCells;

// The flat kernel's cells, in groups of kLanes cells carried through the integrator together.
// With Euler, midpoint or RK4 every cell makes the same number of random draws, so a block's
// first cell starts from the generator state jumped ahead over the cells before it and blocks
// are independent. The adaptive integrator restarts every cell from the time step and is
// independent per cell without a random term; with one, its draws depend on the path, and the
// cells run one at a time in order (Sequential).
class KernelProducer : public CellProducer {
 public:
  static constexpr std::size_t kLanes = 8;

  // `randomState`: the generator state before the first cell. The kernel and the grid must
  // outlive the producer.
  KernelProducer(const FieldKernel& kernel, const CompileSettings& settings, const CellGrid& grid,
                 uint32_t randomState);

  bool Sequential() const override { return adaptive_ && kernel_.RandomElementCount() > 0; }
  Vec2 Produce(int64_t first, int32_t count, TableCell* cells) override;
  void SettleRandom(int64_t cells) override;

 private:
  template <int Kind>
  Vec2 FixedSteps(int64_t first, int32_t count, TableCell* cells) const;
  template <std::size_t L>
  Vec2 AdaptiveSteps(int64_t first, int32_t count, TableCell* cells, uint32_t* rng) const;
  // Gives lane l the next cell of the block, from its corner and the time step; false when
  // none is left.
  template <std::size_t L>
  bool LoadCell(std::size_t l, int64_t first, int32_t count, LaneCells<L>& lanes, LaneStages<L>& at) const;
  Vec2 StartPoints(int64_t first, int32_t count, TableCell* cells) const;

  const FieldKernel& kernel_;
  const CellGrid& grid_;
  int32_t accuracy_;
  bool adaptive_;
  double timeStep_;
  int64_t stepsPerCell_;
  double tolerance_;
  double scaleX_;
  double scaleY_;
  uint32_t randomStart_;
  uint64_t drawsPerCell_ = 0;
  RandomJump perCell_;
  // The state the sequential adaptive path has reached.
  uint32_t carried_;
};
