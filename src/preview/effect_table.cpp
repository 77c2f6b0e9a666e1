#include "preview/effect_table.h"

#include <cstdio>
#include <cstdlib>

#include "document/effect_document.h"
#include "table/table_progress.h"

std::optional<std::vector<uint8_t>> CompileTableBytes(EffectDocument& document,
                                                      const TableRequest& request) {
  SilentProgress quiet;
  return CompileTableBytes(document, request, quiet);
}

std::optional<std::vector<uint8_t>> CompileTableBytes(EffectDocument& document,
                                                      const TableRequest& request,
                                                      TableProgress& progress) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&data, &size);
  if (memory == nullptr) return std::nullopt;
  document.CompileTableTo(memory, request, progress);
  const bool closed = std::fclose(memory) == 0;
  std::vector<uint8_t> bytes(data, data + (closed ? size : 0));
  std::free(data);
  if (!closed) return std::nullopt;
  return bytes;
}

CellEndGrid CompileCellGrid(EffectDocument& document, const TableRequest& request) {
  const TableLayout layout =
      TableLayout::For(request.format, request.tableWidth, request.tableHeight, request.blend);
  return CellEndGrid{layout.width, layout.height, document.CompileCellsOf(request)};
}
