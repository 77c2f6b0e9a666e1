#include "preview/effect_table.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "document/effect_document.h"
#include "table/table_progress.h"

std::vector<uint8_t> CompileTableBytes(EffectDocument& document, const TableRequest& request) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&data, &size);
  if (memory == nullptr) throw std::bad_alloc();
  SilentProgress quiet;
  // A stream in memory fails only when memory runs out.
  const bool written = document.CompileTableTo(memory, request, quiet);
  const bool closed = std::fclose(memory) == 0;
  if (!written || !closed) {
    std::free(data);
    throw std::bad_alloc();
  }
  std::vector<uint8_t> bytes(data, data + size);
  std::free(data);
  return bytes;
}

CellEndGrid CompileCellGrid(EffectDocument& document, const TableRequest& request) {
  const TableLayout layout =
      TableLayout::For(request.format, request.tableWidth, request.tableHeight, request.blend);
  return CellEndGrid{layout.width, layout.height, document.CompileCellsOf(request)};
}
