#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "flow/element_look.h"
#include "flow/flow_element.h"

// Every element kind the program knows, by the code that effect files and lists store.
// A new kind is one class in its own file pair, whose .cpp also defines the kind's entry, plus
// one line in the list in element_registry.cpp; loading, saving, the JSON form, its schema, both
// table kernels, the portrait and the design page follow from the class and the entry (the flat
// kernel evaluates a kind it has no compiled form for through the class's own Velocity).
struct ElementKindInfo {
  // One of the kind's own stored or derived fields: a one-line description for the schema,
  // and the label and unit the design page's inspector shows it with (null: made from the name,
  // and none).
  struct FieldNote {
    const char* name;
    const char* description;
    const char* label;
    const char* unit;
  };

  int32_t code;
  const char* name;
  std::unique_ptr<FlowElement> (*make)();
  // Notes for the kind's own stored and derived fields, for the schema.
  std::span<const FieldNote> notes = {};
  // What the kind is, and what its strength means ("circulation of a vortex"), for the schema.
  const char* description = "";
  const char* strengthMeaning = "";
  // How the portrait and the design page draw and name it.
  ElementLook look = {};
};

// The note of the derived field that sources, doublets and vortices share.
inline constexpr ElementKindInfo::FieldNote kStrengthOver2PiNote = {
    "strengthOver2Pi", "strength / (2 pi)", "Strength / 2π", nullptr};
// The portrait's fill of the glyphs that draw no difference between the signs.
inline constexpr GlyphColour kGlyphFill = {1.0, 0.82, 0.0};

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

// The entry of kind `code`, or null for a code that names no class.
const ElementKindInfo* FindElementKind(int32_t code);

// True when `kind` names an element class.
bool IsElementKind(int32_t kind);

// A new element of the given kind code, or nothing for a code that names no class.
std::unique_ptr<FlowElement> MakeElement(int32_t kind);
