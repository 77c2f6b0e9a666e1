// EffectDocument::CompileTable: carries a point from every grid cell backwards along the flow
// and records the cell where it ends, row by row, in the chosen layout.

#include <cstdio>
#include <vector>

#include "document/binary_writer.h"
#include "document/effect_document.h"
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

bool EffectDocument::CompileTable(std::FILE* out, int32_t tableWidth, int32_t tableHeight,
                                  int32_t format, const std::string& tableName,
                                  int32_t outOfBounds, int32_t mapX, int32_t mapY, int32_t blend) {
  std::unique_ptr<VelocityComponent> forwardX = std::move(velocityX);
  std::unique_ptr<VelocityComponent> forwardY = std::move(velocityY);
  velocityX = std::make_unique<ReverseVelocityX>();
  velocityY = std::make_unique<ReverseVelocityY>();
  for (VelocityComponent* component : {velocityX.get(), velocityY.get()}) {
    component->BindPoint(&point);
    component->BindElements(&elements());
  }
  SetIntegratorKind(accuracy);
  Integrator* stepper = integrator.get();
  const bool adaptive = stepper != nullptr && accuracy == INTEGRATOR_ADAPTIVE_RK4;
  if (stepper != nullptr) stepper->SetStepSize(timeStep);
  if (adaptive) PrepareAdaptive(stepper, tolerance, domain);

  const TableLayout layout = TableLayout::For(format, tableWidth, tableHeight, blend);
  const int32_t W = layout.width;
  const int32_t H = layout.height;
  const CellMapping mapping{outOfBounds, W, H, mapX, mapY};
  std::vector<unsigned char> row(static_cast<std::size_t>(W) * layout.cellBytes);
  BinaryWriter writer(out);
  if (layout.HasHeader()) layout.WriteHeader(writer, tableName);

  const int64_t stepsPerCell = steps > 0 ? int64_t{steps} + 1 : 1;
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

  velocityX = std::move(forwardX);
  velocityY = std::move(forwardY);
  SetIntegratorKind(accuracy);
  return !writer.failed();
}
