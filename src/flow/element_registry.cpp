#include "flow/element_registry.h"

#include "flow/doublet.h"
#include "flow/source.h"
#include "flow/uniform_flow.h"
#include "flow/vortex.h"

namespace {

template <typename Element>
std::unique_ptr<FlowElement> Make() {
  return std::make_unique<Element>();
}

const ElementKindInfo kKinds[] = {
    {ELEMENT_UNIFORM_FLOW, "UniformFlow", Make<UniformFlow>},
    {ELEMENT_SOURCE, "Source", Make<Source>},
    {ELEMENT_DOUBLET, "Doublet", Make<Doublet>},
    {ELEMENT_VORTEX, "Vortex", Make<Vortex>},
};

}  // namespace

std::span<const ElementKindInfo> ElementKinds() { return kKinds; }

bool IsElementKind(int32_t kind) {
  for (const ElementKindInfo& info : kKinds) {
    if (info.code == kind) return true;
  }
  return false;
}

std::unique_ptr<FlowElement> MakeElement(int32_t kind) {
  for (const ElementKindInfo& info : kKinds) {
    if (info.code == kind) return info.make();
  }
  return nullptr;
}
