#include "portrait/element_glyphs.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "document/effect_document.h"
#include "flow/element_registry.h"
#include "portrait/page_angles.h"
#include "portrait/page_arrow.h"
#include "portrait/portrait_layout.h"

namespace {

constexpr double kRadius = 9.0;

using Colour = const GlyphColour&;

void Outline(cairo_t* cr, double width, Colour colour) {
  cairo_set_line_width(cr, width + 2.0);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, width);
  cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
  cairo_stroke(cr);
}

void Fill(cairo_t* cr, Colour colour) { cairo_set_source_rgb(cr, colour.r, colour.g, colour.b); }

void CentreMark(cairo_t* cr, const Vec2& c, Colour colour) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x, c.y, 3.0, 0, 2 * kPagePi);
  Fill(cr, colour);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

Vec2 At(const Vec2& c, const Vec2& d, double distance) {
  return {c.x + d.x * distance, c.y + d.y * distance};
}

void ArrowGlyph(cairo_t* cr, const Vec2& c, const Vec2& flow, Colour colour) {
  cairo_move_to(cr, c.x - flow.x * 1.4 * kRadius, c.y - flow.y * 1.4 * kRadius);
  cairo_line_to(cr, c.x + flow.x * 0.9 * kRadius, c.y + flow.y * 0.9 * kRadius);
  Outline(cr, 2.0, colour);
  Fill(cr, colour);
  DrawArrowHead(cr, At(c, flow, 1.6 * kRadius), flow, 8.0);
}

// A ring with six rays: for a positive strength they run out from the ring and end in heads
// pointing away, for a negative one they come in from further out and end in heads on the ring
// pointing at the centre.
void RaysGlyph(cairo_t* cr, const Vec2& c, double strength, Colour colour) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x, c.y, kRadius * 0.8, 0, 2 * kPagePi);
  Outline(cr, 1.5, colour);
  if (strength == 0.0) return;
  const bool out = strength > 0;
  for (int k = 0; k < 6; ++k) {
    const double a = k * kPagePi / 3 + (out ? 0.0 : kPagePi / 6);
    const Vec2 d{std::cos(a), std::sin(a)};
    const double inner = out ? kRadius : 1.55 * kRadius;
    const double outer = out ? 1.7 * kRadius : 2.3 * kRadius;
    cairo_move_to(cr, c.x + d.x * inner, c.y + d.y * inner);
    cairo_line_to(cr, c.x + d.x * outer, c.y + d.y * outer);
    Outline(cr, 1.5, colour);
    Fill(cr, colour);
    DrawArrowHead(cr, At(c, d, out ? 2.3 * kRadius : 0.85 * kRadius), out ? d : Vec2{-d.x, -d.y},
                  6.0);
  }
}

void LobesGlyph(cairo_t* cr, const Vec2& c, const Vec2& flow, Colour colour) {
  const Vec2 normal{-flow.y, flow.x};
  for (double side : {-1.0, 1.0}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x + normal.x * side * kRadius * 0.6, c.y + normal.y * side * kRadius * 0.6,
              kRadius * 0.6, 0, 2 * kPagePi);
  }
  Outline(cr, 1.5, colour);
  Fill(cr, colour);
  DrawArrowHead(cr, At(c, flow, 1.9 * kRadius), flow, 7.0);
}

// An arc of 300 degrees; `clockwise` on the page when the flow right of the centre goes down.
void TurnGlyph(cairo_t* cr, const Vec2& c, const Vec2& flow, Colour colour) {
  if (flow.x == 0.0 && flow.y == 0.0) {
    // Strength 0 turns neither way: a closed ring without an arrow.
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, kRadius, 0, 2 * kPagePi);
    Outline(cr, 2.0, colour);
    return;
  }
  const bool clockwise = flow.y > 0;
  const double start = -kPagePi / 3;
  const double sweep = 5 * kPagePi / 3;
  const double end = clockwise ? start + sweep : start - sweep;
  cairo_new_sub_path(cr);
  if (clockwise) {
    cairo_arc(cr, c.x, c.y, kRadius, start, end);
  } else {
    cairo_arc_negative(cr, c.x, c.y, kRadius, start, end);
  }
  Outline(cr, 2.0, colour);
  const Vec2 tip{c.x + kRadius * std::cos(end), c.y + kRadius * std::sin(end)};
  const Vec2 tangent =
      clockwise ? Vec2{-std::sin(end), std::cos(end)} : Vec2{std::sin(end), -std::cos(end)};
  Fill(cr, colour);
  DrawArrowHead(cr, At(tip, tangent, 4.0), tangent, 8.0);
}

// `unit` times `strength`, a zero part staying zero whatever the strength.
double Scaled(double unit, double strength) { return unit == 0.0 ? 0.0 : unit * strength; }

// The value of the element's own stored field `name`, 0 when it has none of that name.
double StoredField(const FlowElement& element, const char* name) {
  double found = 0.0;
  element.ShowStoredFields([&](const char* field, const double& value) {
    if (std::string_view(field) == name) found = value;
  });
  return found;
}

// The page direction of an element's arrow (see DrawGlyph): the kind's arrow for strength 1,
// turned by its angle field, scaled by the strength.
Vec2 FlowDirection(const FlowElement& element, const ElementLook& look,
                   const PortraitLayout& layout) {
  Vec2 unit = look.flow;
  if (unit.x == 0.0 && unit.y == 0.0) return {0.0, 0.0};
  if (look.angleField != nullptr) {
    const double angle = StoredField(element, look.angleField);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    unit = {Scaled(unit.x, c) - Scaled(unit.y, s), Scaled(unit.x, s) + Scaled(unit.y, c)};
  }
  return layout.PageDirection({Scaled(unit.x, element.strength), Scaled(unit.y, element.strength)});
}

void EnvelopeRings(cairo_t* cr, const FlowElement& element, const PortraitLayout& layout) {
  const Vec2 c = layout.ToPage(element.position);
  const Rect& d = layout.domain;
  const double sx = std::fabs(layout.frameWidth / (d.maxX - d.minX));
  const double sy = std::fabs(layout.frameHeight / (d.maxY - d.minY));
  const double dash[2] = {6.0, 4.0};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 1.5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
  for (double radius : EnvelopeRadii(element.modulation)) {
    // Rings far larger than the page would only leave Cairo's coordinate range, and rings
    // under a hundredth of a page unit would not show: scaled that far down (to 1e-200, say),
    // Cairo's matrix can no longer be inverted and the drawing fails.
    if (radius * std::max(sx, sy) > 100.0 * layout.pageWidth) continue;
    if (radius * std::min(sx, sy) < 0.01) continue;
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_scale(cr, radius * sx, radius * sy);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPagePi);
    cairo_restore(cr);
    cairo_stroke(cr);
  }
  cairo_set_dash(cr, nullptr, 0, 0);
}

void Keep(std::vector<double>& radii, double radius) {
  if (std::isfinite(radius) && radius > 0.0) radii.push_back(radius);
}

}  // namespace

void DrawGlyph(cairo_t* cr, const ElementLook& look, double strength, const Vec2& centre,
               const Vec2& flow) {
  Colour colour = strength < 0 ? look.negativeFill : look.fill;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  switch (look.shape) {
    case GlyphShape::kArrow:
      ArrowGlyph(cr, centre, flow, colour);
      break;
    case GlyphShape::kRays:
      RaysGlyph(cr, centre, strength, colour);
      break;
    case GlyphShape::kLobes:
      LobesGlyph(cr, centre, flow, colour);
      break;
    case GlyphShape::kTurn:
      TurnGlyph(cr, centre, flow, colour);
      break;
  }
  CentreMark(cr, centre, colour);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

const ElementLook& LookOf(const FlowElement& element) {
  static const ElementLook unknown{};
  const ElementKindInfo* kind = FindElementKind(CodeOf(element.Kind()));
  return kind == nullptr ? unknown : kind->look;
}

void DrawElementGlyphs(cairo_t* cr, const EffectDocument& document, const PortraitLayout& layout) {
  for (int position = 1; position <= 4; ++position) {
    const ElementList& list = document.elements().List(position);
    for (int32_t e = 0; e < list.count; ++e) {
      const FlowElement& element = list[e];
      if (element.modulated != 0) EnvelopeRings(cr, element, layout);
      const ElementLook& look = LookOf(element);
      DrawGlyph(cr, look, element.strength, layout.ToPage(element.position),
                FlowDirection(element, look, layout));
    }
  }
}

std::vector<double> EnvelopeRadii(const Modulation& m) {
  std::vector<double> radii;
  if (m.useCosine != 0) Keep(radii, 2 * kPagePi / std::fabs(m.cosineFrequency));
  if (m.useLog != 0) Keep(radii, std::exp(1.0 / std::fabs(m.logScale)));
  if (m.useExp != 0 && std::fabs(m.expScale) < 1.0) Keep(radii, -std::log(std::fabs(m.expScale)));
  if (m.useLinear != 0) Keep(radii, 1.0 / std::fabs(m.linearScale));
  if (m.usePower != 0 && m.powerExponent != 0.0)
    Keep(radii, std::pow(std::fabs(m.powerScale), -1.0 / m.powerExponent));
  return radii;
}
