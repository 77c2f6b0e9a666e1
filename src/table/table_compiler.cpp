// EffectDocument::CompileTable: the document's table through the table engine, with the
// engine's settings from the environment and the progress text on standard output.

#include <cstdio>

#include "document/effect_document.h"
#include "table/cell_mapping.h"
#include "table/console_progress.h"
#include "table/engine_environment.h"
#include "table/table_engine.h"
#include "table/table_file_sink.h"
#include "table/table_layout.h"

bool EffectDocument::CompileTable(std::FILE* out, int32_t tableWidth, int32_t tableHeight,
                                  int32_t format, const std::string& tableName,
                                  int32_t outOfBounds, int32_t mapX, int32_t mapY, int32_t blend) {
  const TableLayout layout = TableLayout::For(format, tableWidth, tableHeight, blend);
  const CellMapping mapping{outOfBounds, layout.width, layout.height, mapX, mapY};
  // The adaptive integrator gets the effect's tolerance and the domain's extents as error scale.
  const CompileSettings settings{domain, steps, timeStep, accuracy, tolerance};
  TableFileSink sink(out, layout, tableName);
  ConsoleProgress progress;
  const EngineOutcome outcome =
      RunTableEngine(elements(), settings, mapping, sink, progress, engine_environment::Options());
  if (outcome.computedAny) point = outcome.lastPoint;
  // A fresh integrator over the forward field, as after any change of kind.
  SetIntegratorKind(accuracy);
  return outcome.complete;
}
