/*
 * Reads the options of a table compilation and decides whether the designer will run it.
 * ReadTableRequest judges the options by themselves; CheckCompilable then weighs them together
 * with the effect. Both take the grid size from TableLayout::For, since the requested width and
 * height count for the linux layout only.
 */
#include "design/table_options.h"

#include "design/request_fields.h"
#include "document/effect_document.h"
#include "integrate/integrator.h"
#include "table/table_layout.h"

namespace {

// The default blend of the Cthugha-4-Winamp layout, as in flowtab.
constexpr int32_t kDefaultBlend = 12;
constexpr RequestError::Scope kEffect = RequestError::Scope::kEffect;
// The largest grid side the Linux/Mac header can hold.
constexpr int32_t kMaxTableSide = 65535;

void CheckMapPoint(const TableRequest& request) {
  // The map point matters in this mode alone; in the others its values pass without a check
  // against the grid.
  if (request.outOfBounds != OOB_MAP_TO_POINT) return;
  const TableLayout layout =
      TableLayout::For(request.format, request.tableWidth, request.tableHeight, request.blend);
  if (request.mapX >= layout.width) throw RequestError("mapX", "must be less than the table width");
  if (request.mapY >= layout.height)
    throw RequestError("mapY", "must be less than the table height");
}

}  // namespace

TableRequest ReadTableRequest(RequestFields& fields, const std::string& defaultName) {
  TableRequest request;
  request.blend = kDefaultBlend;
  request.tableName = defaultName;
  int layout = FORMAT_DOS;
  fields.Choice("layout", {"dos", "linux", "winamp"}, layout);
  // The choice is cast straight to the enum, so the names above must stay in the order of the
  // TableFormat values; the same holds for the out-of-bounds modes below.
  request.format = static_cast<TableFormat>(layout);
  fields.Integer("width", 1, kMaxTableSide, request.tableWidth);
  fields.Integer("height", 1, kMaxTableSide, request.tableHeight);
  int mode = OOB_WRAP;
  fields.Choice("outOfBounds", {"wrap", "clamp", "stay", "point"}, mode);
  request.outOfBounds = static_cast<OutOfBoundsMode>(mode);
  fields.Integer("mapX", 0, INT32_MAX, request.mapX);
  fields.Integer("mapY", 0, INT32_MAX, request.mapY);
  fields.Integer("blend", 0, 127, request.blend);
  fields.Text("name", request.tableName);
  // Comes last because the grid depends on the format, the sizes and the blend read above.
  CheckMapPoint(request);
  return request;
}

void CheckCompilable(const EffectDocument& document, const TableRequest& request) {
  if (document.version != 1) {
    throw RequestError("version", "flowtab reads only effect files of version 1", kEffect);
  }
  if (document.accuracy < INTEGRATOR_EULER || document.accuracy > INTEGRATOR_ADAPTIVE_RK4) {
    throw RequestError("accuracy", "flowtab refuses an effect whose accuracy is outside 0 to 3",
                       kEffect);
  }
  const TableLayout layout =
      TableLayout::For(request.format, request.tableWidth, request.tableHeight, request.blend);
  // Two sides of 65535 give 4,294,836,225 cells, more than 32 bits hold with a sign, hence the
  // wider product.
  const int64_t cells = int64_t{layout.width} * layout.height;
  if (cells > kMaxDesignCells) {
    throw RequestError("width", "the designer compiles tables of at most " +
                                    std::to_string(kMaxDesignCells) + " cells; use flowtab");
  }
  // Each cell is charged `steps` + 1, or 1 when `steps` is 0 or negative. On 2048 by 2048 cells,
  // 94 steps come to 398,458,880 and pass; 95 come to 402,653,184 and are refused.
  const int64_t stepsPerCell = document.steps > 0 ? int64_t{document.steps} + 1 : 1;
  if (cells * stepsPerCell > kMaxDesignTableSteps) {
    throw RequestError("steps",
                       "too many steps per cell for the designer (" + std::to_string(stepsPerCell) +
                           " on " + std::to_string(cells) + " cells); use flowtab",
                       kEffect);
  }
}
