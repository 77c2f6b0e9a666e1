#pragma once

#include <cstdint>
#include <string>

#include "support/effect_bytes.h"

// The run parameters of one compilation, as the front end hands them to CompileTable.
struct TableRun {
  int32_t tableWidth = 320;
  int32_t tableHeight = 204;
  int32_t format = 0;  // 0 DOS, 1 Linux/Mac, 2 Winamp
  std::string tableName;
  int32_t outOfBounds = 0;  // 0 wrap, 1 to boundary, 2 still, 3 map to point
  int32_t mapX = 0;
  int32_t mapY = 0;
  int32_t blend = 12;
};

// What the reference computation produced: the bytes of the table file and the state of the
// envelope's random generator after the last cell.
struct ReferenceTable {
  std::string bytes;
  uint32_t randomState = 0;
};

// The table that loading the effect file `recipe` describes and compiling it with `run` writes,
// with the envelope's random generator starting from `randomState`. A plain, slow computation
// that shares no code with the program: its own elements, envelope, generator, integrators,
// cell loop and layouts. `recipe.accuracy` must be 0 to 3 and every list kind 0 to 3.
ReferenceTable ComputeReferenceTable(const EffectRecipe& recipe, const TableRun& run,
                                     uint32_t randomState);
