#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "flow/flow_element.h"

// Every element kind the program knows, by the code that effect files and lists store.
// A new kind is one class in its own file pair plus one entry in the table in
// element_registry.cpp; loading, saving, the JSON form, its schema and both table kernels follow
// from the class (the flat kernel evaluates a kind it has no compiled form for through the
// class's own Velocity).
struct ElementKindInfo {
  // A one-line description of one of the kind's own stored or derived fields, for the schema.
  struct FieldNote {
    const char* name;
    const char* description;
  };

  int32_t code;
  const char* name;
  std::unique_ptr<FlowElement> (*make)();
  // Notes for fields the effect format's own kinds do not have (an added kind's).
  std::span<const FieldNote> notes = {};
};

// A new element of class `Element`, for a kind's entry.
template <typename Element>
std::unique_ptr<FlowElement> MakeElementOf() {
  return std::make_unique<Element>();
}

// Kinds a program adds to its own (a test binary does, for a kind of its own) by defining this
// list with a constant initializer; a program that leaves it undefined knows the four kinds.
extern const std::span<const ElementKindInfo> kAddedElementKinds;

// The known kinds: the four of the effect format in code order, then the added ones.
std::span<const ElementKindInfo> ElementKinds();

// True when `kind` names an element class.
bool IsElementKind(int32_t kind);

// A new element of the given kind code, or nothing for a code that names no class.
std::unique_ptr<FlowElement> MakeElement(int32_t kind);
