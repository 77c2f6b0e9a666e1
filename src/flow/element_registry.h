#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "flow/flow_element.h"

// Every element kind the program knows, by the code that effect files and lists store.
// A new kind is one class in its own file plus one entry in the table in element_registry.cpp.
struct ElementKindInfo {
  int32_t code;
  const char* name;
  std::unique_ptr<FlowElement> (*make)();
};

// The known kinds, in code order.
std::span<const ElementKindInfo> ElementKinds();

// True when `kind` names an element class.
bool IsElementKind(int32_t kind);

// A new element of the given kind code, or nothing for a code that names no class.
std::unique_ptr<FlowElement> MakeElement(int32_t kind);
