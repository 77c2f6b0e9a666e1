#pragma once

#include <functional>

// The fields of an element record by name. The file stores the head, the flag, a reserved word
// (always 1), the envelope (modulation_fields.h) and then the kind's own stored fields; the JSON
// form shows the kind's stored fields beside the head. Both compose these same lists.

// Visits the fields every kind stores first: the position and the strength.
template <typename Element, typename Visitor>
void VisitElementHead(Element& element, Visitor&& visit) {
  visit("position.x", element.position.x);
  visit("position.y", element.position.y);
  visit("strength", element.strength);
}

// Visits the modulated flag, which the file stores after the head.
template <typename Element, typename Visitor>
void VisitElementFlag(Element& element, Visitor&& visit) {
  visit("modulated", element.modulated);
}

// What a kind's own field lists are walked with: every such field is a double.
using FieldVisitor = std::function<void(const char* name, double& value)>;
using ConstFieldVisitor = std::function<void(const char* name, const double& value)>;
