#pragma once

#include "base/rect.h"

// The records of an effect file other than the element lists, as named field lists in file
// order. Loading, saving, the JSON form and the test helpers walk these same lists. A visitor
// is called as visit(name, field) and, for a rectangle, visit(name, rect, order): a rectangle
// is one field whose four sides the record stores in the given order.

// The flow settings record (after the version word).
template <typename Tracer, typename Visitor>
void VisitFlowSettings(Tracer& tracer, Visitor&& visit) {
  visit("lineCount", tracer.lineCount);
  visit("integratorKind", tracer.integratorKind);
  visit("maxTracePoints", tracer.maxTracePoints);
  visit("timeStep", tracer.timeStep);
  visit("tolerance", tracer.tolerance);
  visit("traceBounds", tracer.traceBounds, RectOrder::kCorners);
}

// The table settings record (after the element lists).
template <typename Document, typename Visitor>
void VisitTableSettings(Document& document, Visitor&& visit) {
  visit("domain", document.domain, RectOrder::kAxes);
  visit("auxInt1", document.auxInt1);
  visit("auxInt2", document.auxInt2);
  visit("auxInt3", document.auxInt3);
  visit("auxInt4", document.auxInt4);
  visit("auxFlag", document.auxFlag);
  visit("accuracy", document.accuracy);
  visit("steps", document.steps);
}

// The four texts that end the file, each stored as a length and its bytes.
template <typename Document, typename Visitor>
void VisitTexts(Document& document, Visitor&& visit) {
  visit("author", document.author);
  visit("description", document.description);
  visit("settings", document.settings);
  visit("extraInfo", document.extraInfo);
}
