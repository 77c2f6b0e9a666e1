#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/rect.h"
#include "base/vec2.h"
#include "table/cell_mapping.h"
#include "table/table_layout.h"

class ElementSet;

// How an effect is integrated for a table: the rectangle the grid covers and the effect's
// integration settings (`accuracy` is the integrator kind; none steps outside 0 to 3).
struct CompileSettings {
  Rect domain;
  int32_t steps = 5;
  double timeStep = 2.0;
  int32_t accuracy = 1;
  double tolerance = 1e-5;
};

// The table asked for: layout, grid size (Linux/Mac only), header name, out-of-bounds handling
// and blend, with flowtab's defaults.
struct TableRequest {
  int32_t tableWidth = 320;
  int32_t tableHeight = 204;
  TableFormat format = FORMAT_DOS;
  std::string tableName;
  OutOfBoundsMode outOfBounds = OOB_WRAP;
  int32_t mapX = 0;
  int32_t mapY = 0;
  int32_t blend = 12;
};

// Writes the translation table of `elements` to `out`, row by row, printing progress on standard
// output. Every cell moves `point` backwards along the flow, so `point` ends at the end point of
// the last cell. Returns false when a write to `out` came up short.
bool CompileTable(std::FILE* out, const TableRequest& request, const CompileSettings& settings,
                  ElementSet& elements, Vec2& point);
