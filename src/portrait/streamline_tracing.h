#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/vec2.h"

class EffectDocument;
struct PortraitLayout;

// One streamline of the forward field in plane coordinates, in the direction of flow.
// A closed line came back to its start and ends just before it.
struct Streamline {
  std::vector<Vec2> points;
  bool closed = false;
};

// Start points in the order they are traced: for every element in list order, `lines`
// points around it at evenly spaced angles and radii from R/2 up towards 3R/2 (R is a
// sixteenth of the table rectangle's shorter side); then a lines x lines grid of cell
// centres over the rectangle.
std::vector<Vec2> StreamlineStarts(const EffectDocument& document, int32_t lines);

// Traces a line through every start with the document's own tracer (its integrator and time
// step, the table rectangle as trace bounds): forwards, then, unless it closed, backwards
// (the field reversed for the while), joined into one line in the direction of flow. Each
// half is traced in pieces until it leaves the rectangle, reaches a point that is not finite
// (dropped), stalls (32 points in a row stay within half a page unit), comes within 4 page
// units of another line or of its own earlier course, or makes the line 20000 points long. A forward
// half that comes back onto its own beginning makes the line closed. A start outside the
// rectangle, or within 10 page units of a line, gives no line, so that the lines stay apart
// on the page. Uses up the document's trace settings.
// `onStart`, when given, hears the index of each start before it is traced.
std::vector<Streamline> TraceStreamlines(EffectDocument& document, const std::vector<Vec2>& starts,
                                         const PortraitLayout& layout,
                                         const std::function<void(std::size_t)>& onStart = {});
