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
    case ELEMENT_UNIFORM_FLOW:
      element = std::make_unique<UniformFlow>();
      break;
    case ELEMENT_SOURCE:
      element = std::make_unique<Source>();
      break;
    case ELEMENT_DOUBLET:
      element = std::make_unique<Doublet>();
      break;
    case ELEMENT_VORTEX:
      element = std::make_unique<Vortex>();
      break;
  }
  if (envelope != nullptr) {
    element->modulation = *envelope;
    element->modulated = 1;
  }
  if (kind == ELEMENT_UNIFORM_FLOW) {
    static_cast<UniformFlow&>(*element).Set(strength, angle, position);
  } else {
    element->Set(strength, position);
  }
  return element;
}

inline constexpr ElementKind kAllElementKinds[] = {ELEMENT_UNIFORM_FLOW, ELEMENT_SOURCE,
                                                   ELEMENT_DOUBLET, ELEMENT_VORTEX};

inline const char* ElementKindName(ElementKind kind) {
  switch (kind) {
    case ELEMENT_UNIFORM_FLOW:
      return "UniformFlow";
    case ELEMENT_SOURCE:
      return "Source";
    case ELEMENT_DOUBLET:
      return "Doublet";
    case ELEMENT_VORTEX:
      return "Vortex";
  }
  return "?";
}
