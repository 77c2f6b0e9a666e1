/*
 * Implements a point source: its entry in the list of element kinds, its stream function and its
 * one derived constant. Set computes strengthOver2Pi, and both StreamFunction and the velocity
 * formula read that value instead of strength, so a strength changed without Set would leave them
 * on the old one.
 */
#include "flow/source.h"

#include "flow/element_registry.h"
#include "flow/flow_constants.h"

namespace {
constexpr ElementKindInfo::FieldNote kNotes[] = {kStrengthOver2PiNote};
}  // namespace

// A source's glyph is warm and a sink's cool, so that the two differ at a glance.
constinit const ElementKindInfo kSourceKind = {
    .code = CodeOf(ElementKind::kSource),
    .name = "Source",
    .make = MakeElementOf<Source>,
    .notes = kNotes,
    .description = "A point source of volume rate strength (a sink when strength is negative)",
    .strengthMeaning = "volume rate of a source (negative: a sink)",
    .look = {.shape = GlyphShape::kRays,
             .flow = {},
             .angleField = nullptr,
             .fill = {1.0, 0.45, 0.2},
             .negativeFill = {0.35, 0.75, 1.0},
             .pageColour = "#ffd166",
             .legend = "source",
             .negativeLegend = "sink (negative strength)",
             .stillLegend = nullptr,
             .label = "source",
             .buttonLabel = "Source",
             .newStrength = 100.0,
             .local = true},
};

double Source::StreamFunction(const Vec2& point, flow::Random& random) const {
  double theta = Angle(Difference(point, position));
  if (modulated == 0) return theta * strengthOver2Pi;
  // Factor may draw from random, so the unmodulated path returns before this call and leaves the
  // generator's sequence where it was.
  return (modulation.Factor(point, random) * theta) * strengthOver2Pi;
}

void Source::Set(double newStrength, const Vec2& newPosition) {
  // The base call comes first because the next line reads strength; a strength of 100 gives about
  // 15.9.
  FlowElement::Set(newStrength, newPosition);
  strengthOver2Pi = strength * flow::kOneOver2Pi;
}

void Source::ShowDerivedFields(const ConstFieldVisitor& visit) const {
  visit("strengthOver2Pi", strengthOver2Pi);
}
