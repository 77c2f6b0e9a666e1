/*
 * Carries each cell's start point through the field and lets the grid turn the end point into a
 * table cell. The field and the integrator work on the same point_, so setting the variables,
 * stepping and reading the result all act on it. random_ runs on from cell to cell, so blocks must
 * be produced in order.
 */
#include "table/reference_producer.h"

#include "flow/element_set.h"
#include "integrate/adaptive_rk4_integrator.h"

ReferenceProducer::ReferenceProducer(const ElementSet& elements, const CompileSettings& settings,
                                     const CellGrid& grid, flow::Random random)
    : grid_(grid),
      adaptive_(settings.accuracy == INTEGRATOR_ADAPTIVE_RK4),
      timeStep_(settings.timeStep),
      stepsPerCell_(settings.steps > 0 ? int64_t{settings.steps} + 1 : 1),
      random_(random),
      field_(point_, elements, random_, FieldDirection::kReversed),
      integrator_(MakeIntegrator(settings.accuracy, 2)) {
  // Without an integrator, Produce locates each cell's start point itself.
  if (integrator_ == nullptr) return;
  integrator_->BindVariable(0, &field_.X());
  integrator_->BindVariable(1, &field_.Y());
  integrator_->SetStepSize(timeStep_);
  if (adaptive_) {
    // The tolerance of the effect, and the rectangle's extents as error scale.
    const Rect& domain = settings.domain;
    const double scale[2] = {domain.maxX - domain.minX, domain.maxY - domain.minY};
    // The cast holds because adaptive_ comes from the same accuracy that MakeIntegrator was given.
    static_cast<AdaptiveRK4Integrator&>(*integrator_).SetTolerance(settings.tolerance, scale);
  }
}

Vec2 ReferenceProducer::Produce(int64_t first, int32_t count, TableCell* cells) {
  const int32_t width = grid_.width();
  for (int32_t k = 0; k < count; ++k) {
    // With width 320, index 645 is column 5 of row 2.
    const int64_t index = first + k;
    const int32_t i = static_cast<int32_t>(index % width);
    const int32_t j = static_cast<int32_t>(index / width);
    if (integrator_ != nullptr) {
      // Keeps a step size adapted in the previous cell from leaking into this one.
      if (adaptive_) integrator_->SetStepSize(timeStep_);
      integrator_->SetVariable(0, grid_.StartX(i));
      integrator_->SetVariable(1, grid_.StartY(j));
      for (int64_t s = 0; s < stepsPerCell_; ++s) integrator_->Step();
    } else {
      point_ = Vec2{grid_.StartX(i), grid_.StartY(j)};
    }
    cells[k] = grid_.Locate(point_.x, point_.y, i, j);
  }
  return point_;
}
