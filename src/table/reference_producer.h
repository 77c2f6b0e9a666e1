#pragma once

#include <memory>

#include "flow/field_velocity.h"
#include "flow/random_generator.h"
#include "integrate/integrator.h"
#include "table/cell_grid.h"
#include "table/cell_producer.h"
#include "table/compile_settings.h"

class ElementSet;

// The cells computed one by one through the element and integrator classes: reversed
// evaluators over the element set, an integrator of the settings' kind bound to a point of
// its own, `steps` + 1 calls of Step per cell (the adaptive one restarted from the time step
// at every cell). Slow, kept to check the flat kernel against. Its cells draw from one generator
// in turn, so it runs in one thread (Sequential).
class ReferenceProducer : public CellProducer {
 public:
  // The element set and the grid must outlive the producer; `random` is the generator before
  // the first cell.
  ReferenceProducer(const ElementSet& elements, const CompileSettings& settings,
                    const CellGrid& grid, flow::Random random);

  bool Sequential() const override { return true; }
  Vec2 Produce(int64_t first, int32_t count, TableCell* cells) override;
  flow::Random RandomAfter(int64_t) const override { return random_; }

 private:
  const CellGrid& grid_;
  bool adaptive_;
  double timeStep_;
  int64_t stepsPerCell_;
  Vec2 point_;
  flow::Random random_;
  FieldVelocity field_;
  std::unique_ptr<Integrator> integrator_;
};
