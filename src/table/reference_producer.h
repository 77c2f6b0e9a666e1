#pragma once

#include <memory>

#include "flow/velocity_component.h"
#include "integrate/integrator.h"
#include "table/cell_grid.h"
#include "table/cell_producer.h"
#include "table/compile_settings.h"

class ElementSet;

// The cells computed one by one through the element and integrator classes: reversed
// evaluators over the element set, an integrator of the settings' kind bound to a point of
// its own, `steps` + 1 calls of Step per cell (the adaptive one restarted from the time step
// at every cell). Slow, kept to check the flat kernel against. It writes the elements' caches
// and draws from the process-wide generator, so it runs in one thread (Sequential).
class ReferenceProducer : public CellProducer {
 public:
  // The element set and the grid must outlive the producer.
  ReferenceProducer(ElementSet& elements, const CompileSettings& settings, const CellGrid& grid);

  bool Sequential() const override { return true; }
  Vec2 Produce(int64_t first, int32_t count, TableCell* cells) override;
  void SettleRandom(int64_t) override {}

 private:
  const CellGrid& grid_;
  bool adaptive_;
  double timeStep_;
  int64_t stepsPerCell_;
  Vec2 point_;
  ReverseVelocityX velocityX_;
  ReverseVelocityY velocityY_;
  std::unique_ptr<Integrator> integrator_;
};
