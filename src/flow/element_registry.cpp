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
    {CodeOf(ElementKind::kUniformFlow), "UniformFlow", Make<UniformFlow>},
    {CodeOf(ElementKind::kSource), "Source", Make<Source>},
    {CodeOf(ElementKind::kDoublet), "Doublet", Make<Doublet>},
    {CodeOf(ElementKind::kVortex), "Vortex", Make<Vortex>},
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
