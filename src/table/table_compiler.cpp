// The table compiler: carries a point from every grid cell backwards along the flow
// and records the cell where it ends, row by row, in the chosen layout.

#include "table/table_compiler.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "base/binary_writer.h"
#include "flow/element_set.h"
#include "flow/velocity_component.h"
#include "integrate/adaptive_rk4_integrator.h"
#include "table/cell_mapping.h"
#include "table/table_layout.h"

namespace {

// The adaptive integrator gets the effect's tolerance and the domain's extents as error scale.
void PrepareAdaptive(Integrator* integrator, double tolerance, const Rect& domain) {
  const double scale[2] = {domain.maxX - domain.minX, domain.maxY - domain.minY};
  static_cast<AdaptiveRK4Integrator*>(integrator)->SetTolerance(tolerance, scale);
}

}  // namespace

bool CompileTable(std::FILE* out, const TableRequest& request, const CompileSettings& settings,
                  ElementSet& elements, Vec2& point) {
  ReverseVelocityX reverseX;
  ReverseVelocityY reverseY;
  for (VelocityComponent* component : {static_cast<VelocityComponent*>(&reverseX),
                                       static_cast<VelocityComponent*>(&reverseY)}) {
    component->BindPoint(&point);
    component->BindElements(&elements);
  }
  std::unique_ptr<Integrator> integrator = MakeIntegrator(settings.accuracy, 2);
  Integrator* stepper = integrator.get();
  if (stepper != nullptr) {
    stepper->BindVariable(0, &reverseX);
    stepper->BindVariable(1, &reverseY);
  }
  const bool adaptive = stepper != nullptr && settings.accuracy == INTEGRATOR_ADAPTIVE_RK4;
  const Rect& domain = settings.domain;
  const double timeStep = settings.timeStep;
  if (stepper != nullptr) stepper->SetStepSize(timeStep);
  if (adaptive) PrepareAdaptive(stepper, settings.tolerance, domain);

  const TableLayout layout =
      TableLayout::For(request.format, request.tableWidth, request.tableHeight, request.blend);
  const int32_t W = layout.width;
  const int32_t H = layout.height;
  const CellMapping mapping{request.outOfBounds, W, H, request.mapX, request.mapY};
  std::vector<unsigned char> row(static_cast<std::size_t>(W) *
                                 static_cast<std::size_t>(layout.cellBytes));
  BinaryWriter writer(out);
  if (layout.HasHeader()) layout.WriteHeader(writer, request.tableName);

  const int64_t stepsPerCell = settings.steps > 0 ? int64_t{settings.steps} + 1 : 1;
  const double dx = (domain.maxX - domain.minX) / W;
  const double dy = (domain.maxY - domain.minY) / H;
  double y = domain.maxY;
  for (int32_t j = 0; j < H; ++j) {
    double x = domain.minX;
    for (int32_t i = 0; i < W; ++i) {
      if (stepper != nullptr) {
        // Each cell starts from the initial step; the adaptive integrator would otherwise carry
        // the last proposal of the previous cell on.
        if (adaptive) stepper->SetStepSize(timeStep);
        stepper->SetVariable(0, x);
        stepper->SetVariable(1, y);
        for (int64_t s = 0; s < stepsPerCell; ++s) stepper->Step();
      } else {
        point = Vec2{x, y};
      }
      int64_t c = TruncateToCell((point.x - domain.minX) / dx);
      int64_t r = TruncateToCell((domain.maxY - point.y) / dy);
      mapping.Apply(c, r, i, j);
      layout.StoreCell(row.data(), i, layout.CellValue(c, r));
      x = x + dx;
    }
    writer.WriteBytes(row.data(), row.size());
    std::printf("%d%% completed\r", static_cast<int>(int64_t{100} * (j + 1) / H));
    y = y - dy;
  }
  row = std::vector<unsigned char>();
  std::printf("%d%% completed. Done!", 100);

  return !writer.failed();
}
