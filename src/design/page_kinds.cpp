/*
 * Builds the JSON description of the element kinds from the registry, one object per kind in
 * registry order. The field names and starting values come from visiting a newly made element, so
 * they follow what the element itself shows as stored.
 */
#include "design/page_kinds.h"

#include "flow/element_registry.h"

namespace {

const char* ShapeName(GlyphShape shape) {
  switch (shape) {
    case GlyphShape::kArrow:
      return "arrow";
    case GlyphShape::kRays:
      return "rays";
    case GlyphShape::kLobes:
      return "lobes";
    case GlyphShape::kTurn:
      return "turn";
  }
  // Reached only by a value outside the cases above.
  return "rays";
}

EffectJson PageKind(const ElementKindInfo& kind) {
  const ElementLook& look = kind.look;
  EffectJson fields = EffectJson::array();
  EffectJson newItem = {{"strength", look.newStrength}};
  // The temporary element lives until the visit ends. Each call adds a name and its initial value;
  // uniform flow gives fields ["angle"] and newItem {"strength":10.0,"angle":0.0}.
  kind.make()->ShowStoredFields([&](const char* name, const double& value) {
    fields.push_back(name);
    newItem[name] = value;
  });
  EffectJson labels = EffectJson::object();
  for (const ElementKindInfo::FieldNote& note : kind.notes) {
    // A note with neither label nor unit gets no entry; with just one of them, the other becomes
    // null.
    if (note.label == nullptr && note.unit == nullptr) continue;
    labels[note.name] = {{"label", note.label == nullptr ? EffectJson() : EffectJson(note.label)},
                         {"unit", note.unit == nullptr ? EffectJson() : EffectJson(note.unit)}};
  }
  return {{"code", kind.code},
          {"name", kind.name},
          {"label", look.label},
          {"buttonLabel", look.buttonLabel},
          {"colour", look.pageColour},
          {"shape", ShapeName(look.shape)},
          {"angleField", look.angleField == nullptr ? EffectJson() : EffectJson(look.angleField)},
          {"local", look.local},
          {"fields", fields},
          {"newItem", newItem},
          {"labels", labels}};
}

}  // namespace

EffectJson PageKinds() {
  EffectJson kinds = EffectJson::array();
  for (const ElementKindInfo& kind : ElementKinds()) kinds.push_back(PageKind(kind));
  return {{"kinds", kinds}};
}
