#pragma once

#include <cstdint>

#include "table/cell_mapping.h"
#include "table/table_layout.h"

// The parameters of one compilation that the options set, with their defaults.
struct RunParameters {
  TableFormat format = FORMAT_DOS;
  int32_t blend = 12;
  int32_t tableWidth = 320;
  int32_t tableHeight = 204;
  OutOfBoundsMode outOfBounds = OOB_WRAP;
  int32_t mapX = 0;
  int32_t mapY = 0;
};
