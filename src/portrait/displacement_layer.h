#pragma once

#include <cairo.h>

#include <cstdint>

#include "base/rect.h"
#include "preview/cairo_handles.h"
#include "preview/effect_table.h"

// The colour of a move on the page: hue by its page angle (y down), turning from red for a
// move to the right through yellow-green (up), cyan (left) and violet (down), and brightness by
// `level` (0 black to 1 full). Channels in 0..1.
struct DirectionColour {
  double r;
  double g;
  double b;
};
DirectionColour ColourOfDirection(double pageAngle, double level);

// The grey of cells whose point left the grid or ended on a coordinate that is not finite.
inline constexpr double kLeftGridGrey = 0.5;

// The compiled table's displacement per cell as a picture: a cell whose point stayed in the
// grid shows how far and where its colour moves in one frame (from the cell it names to
// itself), full brightness from the 95th percentile of the moves up; other cells are grey.
// A grid larger than 4096 cells a side is thinned to 4096. `longest` receives that
// percentile in plane units (0 when most cells do not move; then any move is bright).
CairoSurface DisplacementPicture(const CellEndGrid& grid, const Rect& domain, double& longest);
