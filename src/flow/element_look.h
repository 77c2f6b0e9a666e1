#pragma once

#include <cstdint>

#include "base/vec2.h"

// How one element kind is drawn and named, as data: the portrait and the design page both read
// it (the page through the design API), so neither writes a kind by name. A shape is drawn the
// same way for every kind that uses it; the kind picks the shape, its arrow and its colours.

// The drawing of a glyph, centred on the element.
enum class GlyphShape : int32_t {
  kArrow,  // a line with an arrow head along the flow
  kRays,   // a ring with rays pointing out (in, for a negative strength)
  kLobes,  // two lobes either side of the flow, with an arrow along it
  kTurn,   // an arc whose arrow turns the way the flow turns
};

// A colour as RGB in 0..1.
struct GlyphColour {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
};

struct ElementLook {
  GlyphShape shape = GlyphShape::kRays;
  // The plane direction of the glyph's arrow for strength 1 (zero: the glyph has no arrow).
  // A strength scales it; for a vortex-like turn it is the flow just right of the centre.
  Vec2 flow;
  // The stored field whose value (radians) turns `flow` and the page's handle, or null.
  const char* angleField = nullptr;
  // The portrait's fill for a positive (or zero) strength and for a negative one.
  GlyphColour fill;
  GlyphColour negativeFill;
  // The page's stroke and fill, a CSS colour.
  const char* pageColour = "#ffffff";
  // The legend's text for a positive strength; for a negative one and for strength 0 (or not
  // a number) where the glyph shows the difference, else null to share the positive entry.
  const char* legend = "";
  const char* negativeLegend = nullptr;
  const char* stillLegend = nullptr;
  // What the page calls an element of the kind ("uniform flow"), and its add button's label.
  const char* label = "";
  const char* buttonLabel = "";
  // The strength of an element the page adds; its own fields start as a new element's.
  double newStrength = 1.0;
  // False for a kind that acts the same everywhere, around which the page starts no
  // streamlines.
  bool local = true;
};
