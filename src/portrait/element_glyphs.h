#pragma once

#include <cairo.h>

#include <vector>

#include "base/vec2.h"
#include "flow/element_look.h"
#include "flow/flow_element.h"

class EffectDocument;
class Modulation;
struct PortraitLayout;

// One element's glyph centred on page point `centre`, in the shape and colours of its kind's
// look: an arrow along the flow; a ring with rays pointing out (in, for a negative strength);
// two lobes with an arrow along the flow through them; an arc whose arrow turns the way the
// flow turns (a ring without an arrow for no flow). Every glyph has a filled mark at its
// centre. `flow` is the page direction (unit length) of the glyph's arrow, as the look's flow
// gives it; `strength` gives the sign.
void DrawGlyph(cairo_t* cr, const ElementLook& look, double strength, const Vec2& centre,
               const Vec2& flow);

// The look of the element's kind (a plain one for a kind the list does not hold).
const ElementLook& LookOf(const FlowElement& element);

// Every element of the document at its place, list by list, with the faint rings of its
// envelope when it is modulated.
void DrawElementGlyphs(cairo_t* cr, const EffectDocument& document, const PortraitLayout& layout);

// The radii (plane units) at which a modulated element's envelope terms reach their scale:
// one period of the cosine, and the distance at which each other distance term's varying
// part reaches 1. Terms without a finite positive such distance have no radius.
std::vector<double> EnvelopeRadii(const Modulation& modulation);
