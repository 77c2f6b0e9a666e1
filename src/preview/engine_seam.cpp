#include "preview/engine_seam.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "document/effect_document.h"
#include "flow/velocity_component.h"
#include "integrate/adaptive_rk4_integrator.h"

namespace {

// TEMPORARY, until the table engine offers an in-memory sink without progress output:
// CompileTable prints its progress with printf, so standard output is pointed at /dev/null
// for the duration of the call and restored afterwards.
class SilencedStdout {
 public:
  SilencedStdout() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
  }
  ~SilencedStdout() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
    }
  }
  SilencedStdout(const SilencedStdout&) = delete;
  SilencedStdout& operator=(const SilencedStdout&) = delete;

 private:
  int saved_ = -1;
};

// How the point of a cell ended, from its end point and its (column, row) before the
// out-of-bounds mode.
CellStatus StatusOf(const Vec2& end, int64_t c, int64_t r, const TableLayout& layout) {
  if (!std::isfinite(end.x) || !std::isfinite(end.y)) return CellStatus::kNotFinite;
  const bool inside = c >= 0 && c < layout.width && r >= 0 && r < layout.height;
  return inside ? CellStatus::kInside : CellStatus::kLeftGrid;
}

// An integrator of the document's accuracy over the reversed evaluators, given the tolerance
// and error scale a compilation gives it; null for an accuracy that names none.
std::unique_ptr<Integrator> MakeReverseStepper(const EffectDocument& document, ReverseVelocityX& x,
                                               ReverseVelocityY& y) {
  std::unique_ptr<Integrator> stepper = MakeIntegrator(document.accuracy, 2);
  if (!stepper) return stepper;
  stepper->BindVariable(0, &x);
  stepper->BindVariable(1, &y);
  if (document.accuracy == INTEGRATOR_ADAPTIVE_RK4) {
    const Rect& d = document.domain;
    const double scale[2] = {d.maxX - d.minX, d.maxY - d.minY};
    static_cast<AdaptiveRK4Integrator*>(stepper.get())->SetTolerance(document.tolerance, scale);
  }
  return stepper;
}

}  // namespace

std::optional<std::vector<uint8_t>> CompileTableBytes(EffectDocument& document,
                                                      const TableRequest& request) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&data, &size);
  if (memory == nullptr) return std::nullopt;
  {
    SilencedStdout silence;
    document.CompileTable(memory, request.tableWidth, request.tableHeight, request.format, "",
                          request.outOfBounds, request.mapX, request.mapY, request.blend);
  }
  const bool closed = std::fclose(memory) == 0;
  std::vector<uint8_t> bytes(data, data + (closed ? size : 0));
  std::free(data);
  if (!closed) return std::nullopt;
  return bytes;
}

// TEMPORARY, until the table engine's row producer gives the status of each cell: the cell
// loop of CompileTable, run on reversed evaluators and an integrator of its own.
CellGrid CompileCellGrid(EffectDocument& document, const TableRequest& request) {
  Vec2 state;
  ReverseVelocityX reverseX;
  ReverseVelocityY reverseY;
  for (VelocityComponent* component : std::initializer_list<VelocityComponent*>{&reverseX, &reverseY}) {
    component->BindPoint(&state);
    component->BindElements(&document.elements());
  }
  std::unique_ptr<Integrator> stepper = MakeReverseStepper(document, reverseX, reverseY);

  const TableLayout layout = TableLayout::For(request.format, request.tableWidth, request.tableHeight, 0);
  const CellMapping mapping{request.outOfBounds, layout.width, layout.height, request.mapX, request.mapY};
  CellGrid grid{layout.width, layout.height, {}};
  grid.cells.reserve(static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height));
  const int64_t stepsPerCell = document.steps > 0 ? int64_t{document.steps} + 1 : 1;
  const Rect& domain = document.domain;
  const double dx = (domain.maxX - domain.minX) / layout.width;
  const double dy = (domain.maxY - domain.minY) / layout.height;
  double y = domain.maxY;
  for (int32_t j = 0; j < layout.height; ++j, y = y - dy) {
    double x = domain.minX;
    for (int32_t i = 0; i < layout.width; ++i, x = x + dx) {
      state = Vec2{x, y};
      if (stepper) stepper->SetStepSize(document.timeStep);
      for (int64_t s = 0; stepper && s < stepsPerCell; ++s) stepper->Step();
      int64_t c = TruncateToCell((state.x - domain.minX) / dx);
      int64_t r = TruncateToCell((domain.maxY - state.y) / dy);
      const CellStatus status = StatusOf(state, c, r, layout);
      mapping.Apply(c, r, i, j);
      grid.cells.push_back({static_cast<int32_t>(c), static_cast<int32_t>(r), status});
    }
  }
  return grid;
}
