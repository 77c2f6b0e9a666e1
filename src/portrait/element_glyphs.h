#pragma once

#include <cairo.h>

#include <vector>

#include "base/vec2.h"
#include "flow/flow_element.h"

class EffectDocument;
class Modulation;
struct PortraitLayout;

// The fill of every glyph's centre mark, RGB in 0..1.
inline constexpr double kGlyphFill[3] = {1.0, 0.82, 0.0};
// A source's glyph is warm and a sink's cool, so that the two differ at a glance.
inline constexpr double kSourceFill[3] = {1.0, 0.45, 0.2};
inline constexpr double kSinkFill[3] = {0.35, 0.75, 1.0};

// One element's glyph centred on page point `centre`: a uniform flow is an arrow along its
// flow; a source has orange rays pointing out and a sink blue rays pointing in; a doublet two
// lobes with an arrow along the flow through it; a vortex an arc whose arrow turns the way it
// turns (a ring without an arrow for strength 0). Every glyph has a filled mark at its centre.
// `flow` is the page direction (unit length) of the glyph's arrow: the uniform flow's
// direction, the doublet's flow through its centre, or, for a vortex, its flow at the point to
// the right of the centre. `strength` gives the sign.
void DrawGlyph(cairo_t* cr, ElementKind kind, double strength, const Vec2& centre,
               const Vec2& flow);

// Every element of the document at its place, list by list, with the faint rings of its
// envelope when it is modulated.
void DrawElementGlyphs(cairo_t* cr, const EffectDocument& document, const PortraitLayout& layout);

// The radii (plane units) at which a modulated element's envelope terms reach their scale:
// one period of the cosine, and the distance at which each other distance term's varying
// part reaches 1. Terms without a finite positive such distance have no radius.
std::vector<double> EnvelopeRadii(const Modulation& modulation);
