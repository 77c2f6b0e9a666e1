/*
 * Pairs the grid size TableLayout derives from a request with the cells the document compiles for
 * that same request.
 */
#include "preview/effect_table.h"

#include "document/effect_document.h"

CellEndGrid CompileCellGrid(EffectDocument& document, const TableRequest& request) {
  const TableLayout layout =
      TableLayout::For(request.format, request.tableWidth, request.tableHeight, request.blend);
  return CellEndGrid{layout.width, layout.height, document.CompileCellsOf(request)};
}
