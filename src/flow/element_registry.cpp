/*
 * Joins the built-in kinds and any the program adds into one table, which the lookups search by
 * code. MakeElement finds the entry and calls its factory.
 */
#include "flow/element_registry.h"

#include <vector>

#include "flow/doublet.h"
#include "flow/source.h"
#include "flow/uniform_flow.h"
#include "flow/vortex.h"

namespace {

// Each kind's entry is defined beside its class.
const ElementKindInfo* const kKinds[] = {&kUniformFlowKind, &kSourceKind, &kDoubletKind,
                                         &kVortexKind};

}  // namespace

// Weak: a program that adds no kinds leaves the list undefined, and its address null.
extern const std::span<const ElementKindInfo> kAddedElementKinds __attribute__((weak));

std::span<const ElementKindInfo> ElementKinds() {
  // Built on the first call and kept for the program's life, so pointers from FindElementKind stay
  // valid.
  static const std::vector<ElementKindInfo> all = [] {
    std::vector<ElementKindInfo> kinds;
    for (const ElementKindInfo* kind : kKinds) kinds.push_back(*kind);
    // Tests the symbol's address, not its contents: reading an undefined weak list would go
    // through null.
    if (&kAddedElementKinds != nullptr) {
      kinds.insert(kinds.end(), kAddedElementKinds.begin(), kAddedElementKinds.end());
    }
    return kinds;
  }();
  return all;
}

const ElementKindInfo* FindElementKind(int32_t code) {
  for (const ElementKindInfo& info : ElementKinds()) {
    // The first match wins, so an added kind repeating a built-in code is not found.
    if (info.code == code) return &info;
  }
  return nullptr;
}

bool IsElementKind(int32_t kind) { return FindElementKind(kind) != nullptr; }

std::unique_ptr<FlowElement> MakeElement(int32_t kind) {
  const ElementKindInfo* info = FindElementKind(kind);
  return info == nullptr ? nullptr : info->make();
}
