/*
 * Appends each block of cells to one vector and ignores its row and column, so the cells are in
 * grid order only if the blocks arrive that way.
 */
#include "table/cell_vector_sink.h"

void CellVectorSink::PutCells(int32_t, int32_t, std::span<const TableCell> more) {
  cells.insert(cells.end(), more.begin(), more.end());
}
