#pragma once

#include <memory>

#include "flow/doublet.h"
#include "flow/source.h"
#include "flow/uniform_flow.h"
#include "flow/vortex.h"

// A flow element of `kind` set up the way the loader leaves one: Set (the three-argument form
// for a uniform flow, with `angle`) after the envelope and the modulated flag are in place.
inline std::unique_ptr<FlowElement> MakeFlowElement(ElementKind kind, double strength,
                                                    Vec2 position, double angle = 0.0,
                                                    const Modulation* envelope = nullptr) {
  std::unique_ptr<FlowElement> element;
  switch (kind) {
    case ElementKind::kUniformFlow:
      element = std::make_unique<UniformFlow>();
      break;
    case ElementKind::kSource:
      element = std::make_unique<Source>();
      break;
    case ElementKind::kDoublet:
      element = std::make_unique<Doublet>();
      break;
    case ElementKind::kVortex:
      element = std::make_unique<Vortex>();
      break;
  }
  if (envelope != nullptr) {
    element->modulation = *envelope;
    element->modulated = 1;
  }
  if (kind == ElementKind::kUniformFlow) {
    static_cast<UniformFlow&>(*element).Set(strength, angle, position);
  } else {
    element->Set(strength, position);
  }
  return element;
}

inline constexpr ElementKind kAllElementKinds[] = {ElementKind::kUniformFlow, ElementKind::kSource,
                                                   ElementKind::kDoublet, ElementKind::kVortex};

inline const char* ElementKindName(ElementKind kind) {
  switch (kind) {
    case ElementKind::kUniformFlow:
      return "UniformFlow";
    case ElementKind::kSource:
      return "Source";
    case ElementKind::kDoublet:
      return "Doublet";
    case ElementKind::kVortex:
      return "Vortex";
  }
  return "?";
}
