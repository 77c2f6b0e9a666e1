#include "flow/element_registry.h"

#include <iterator>
#include <vector>

#include "flow/doublet.h"
#include "flow/source.h"
#include "flow/uniform_flow.h"
#include "flow/vortex.h"

namespace {

const ElementKindInfo kKinds[] = {
    {CodeOf(ElementKind::kUniformFlow), "UniformFlow", MakeElementOf<UniformFlow>},
    {CodeOf(ElementKind::kSource), "Source", MakeElementOf<Source>},
    {CodeOf(ElementKind::kDoublet), "Doublet", MakeElementOf<Doublet>},
    {CodeOf(ElementKind::kVortex), "Vortex", MakeElementOf<Vortex>},
};

}  // namespace

// Weak: a program that adds no kinds leaves the list undefined, and its address null.
extern const std::span<const ElementKindInfo> kAddedElementKinds __attribute__((weak));

std::span<const ElementKindInfo> ElementKinds() {
  static const std::vector<ElementKindInfo> all = [] {
    std::vector<ElementKindInfo> kinds(std::begin(kKinds), std::end(kKinds));
    if (&kAddedElementKinds != nullptr) {
      kinds.insert(kinds.end(), kAddedElementKinds.begin(), kAddedElementKinds.end());
    }
    return kinds;
  }();
  return all;
}

bool IsElementKind(int32_t kind) {
  for (const ElementKindInfo& info : ElementKinds()) {
    if (info.code == kind) return true;
  }
  return false;
}

std::unique_ptr<FlowElement> MakeElement(int32_t kind) {
  for (const ElementKindInfo& info : ElementKinds()) {
    if (info.code == kind) return info.make();
  }
  return nullptr;
}
