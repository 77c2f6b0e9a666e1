#include "portrait/element_glyphs.h"

#include <algorithm>
#include <cmath>

#include "document/effect_document.h"
#include "flow/uniform_flow.h"
#include "portrait/page_angles.h"
#include "portrait/page_arrow.h"
#include "portrait/portrait_layout.h"

namespace {

constexpr double kRadius = 9.0;

using Colour = const double (&)[3];

void Outline(cairo_t* cr, double width, Colour colour = kGlyphFill) {
  cairo_set_line_width(cr, width + 2.0);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, width);
  cairo_set_source_rgb(cr, colour[0], colour[1], colour[2]);
  cairo_stroke(cr);
}

void Fill(cairo_t* cr, Colour colour = kGlyphFill) {
  cairo_set_source_rgb(cr, colour[0], colour[1], colour[2]);
}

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

void UniformGlyph(cairo_t* cr, const Vec2& c, const Vec2& flow) {
  cairo_move_to(cr, c.x - flow.x * 1.4 * kRadius, c.y - flow.y * 1.4 * kRadius);
  cairo_line_to(cr, c.x + flow.x * 0.9 * kRadius, c.y + flow.y * 0.9 * kRadius);
  Outline(cr, 2.0);
  Fill(cr);
  DrawArrowHead(cr, At(c, flow, 1.6 * kRadius), flow, 8.0);
}

Colour SourceColour(double strength) { return strength < 0 ? kSinkFill : kSourceFill; }

// A ring with six rays: a source's run out from the ring and end in heads pointing away, a
// sink's come in from further out and end in heads on the ring pointing at the centre.
void SourceGlyph(cairo_t* cr, const Vec2& c, double strength) {
  Colour colour = SourceColour(strength);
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

void DoubletGlyph(cairo_t* cr, const Vec2& c, const Vec2& flow) {
  const Vec2 normal{-flow.y, flow.x};
  for (double side : {-1.0, 1.0}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x + normal.x * side * kRadius * 0.6, c.y + normal.y * side * kRadius * 0.6,
              kRadius * 0.6, 0, 2 * kPagePi);
  }
  Outline(cr, 1.5);
  Fill(cr);
  DrawArrowHead(cr, At(c, flow, 1.9 * kRadius), flow, 7.0);
}

// An arc of 300 degrees; `clockwise` on the page when the flow right of the centre goes down.
void VortexGlyph(cairo_t* cr, const Vec2& c, const Vec2& flow) {
  if (flow.x == 0.0 && flow.y == 0.0) {
    // A vortex of strength 0 turns neither way: a closed ring without an arrow.
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, kRadius, 0, 2 * kPagePi);
    Outline(cr, 2.0);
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
  Outline(cr, 2.0);
  const Vec2 tip{c.x + kRadius * std::cos(end), c.y + kRadius * std::sin(end)};
  const Vec2 tangent =
      clockwise ? Vec2{-std::sin(end), std::cos(end)} : Vec2{std::sin(end), -std::cos(end)};
  Fill(cr);
  DrawArrowHead(cr, At(tip, tangent, 4.0), tangent, 8.0);
}

// The page direction of an element's arrow (see DrawGlyph).
Vec2 FlowDirection(const FlowElement& element, const PortraitLayout& layout) {
  const double s = element.strength;
  switch (element.Kind()) {
    case ELEMENT_UNIFORM_FLOW: {
      const double angle = static_cast<const UniformFlow&>(element).angle;
      return layout.PageDirection({s * std::cos(angle), s * std::sin(angle)});
    }
    case ELEMENT_DOUBLET:
      return layout.PageDirection({-s, 0.0});
    case ELEMENT_VORTEX:
      return layout.PageDirection({0.0, -s});
    default:
      return {0.0, 0.0};
  }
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

void DrawGlyph(cairo_t* cr, ElementKind kind, double strength, const Vec2& centre,
               const Vec2& flow) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  switch (kind) {
    case ELEMENT_UNIFORM_FLOW:
      UniformGlyph(cr, centre, flow);
      break;
    case ELEMENT_SOURCE:
      SourceGlyph(cr, centre, strength);
      break;
    case ELEMENT_DOUBLET:
      DoubletGlyph(cr, centre, flow);
      break;
    case ELEMENT_VORTEX:
      VortexGlyph(cr, centre, flow);
      break;
  }
  CentreMark(cr, centre, kind == ELEMENT_SOURCE ? SourceColour(strength) : kGlyphFill);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void DrawElementGlyphs(cairo_t* cr, const EffectDocument& document, const PortraitLayout& layout) {
  for (int position = 1; position <= 4; ++position) {
    const ElementList& list = document.elements().List(position);
    for (int32_t e = 0; e < list.count; ++e) {
      const FlowElement& element = list[e];
      if (element.modulated != 0) EnvelopeRings(cr, element, layout);
      DrawGlyph(cr, element.Kind(), element.strength, layout.ToPage(element.position),
                FlowDirection(element, layout));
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
