#pragma once

#include <cairo.h>

#include "base/vec2.h"

// A filled arrowhead with its tip at `tip`, pointing along the page direction `direction`
// (unit length), `size` long, in the current source. Does nothing for a zero direction.
void DrawArrowHead(cairo_t* cr, const Vec2& tip, const Vec2& direction, double size);
