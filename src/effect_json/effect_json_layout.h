#pragma once

#include <cstddef>
#include <string>

#include "document/effect_fields.h"
#include "flow/element_fields.h"
#include "flow/flow_element.h"
#include "flow/modulation_fields.h"

// Where each field of an effect stands in its JSON form, walked with any "Io" that has
// Field(name, field): the JSON writer and reader, and the schema writer. A dotted name
// ("traceBounds.minX") stands for a key in a nested object.

// The number of element lists, each one entry of "elementLists".
inline constexpr std::size_t kJsonListCount = 4;

// Adapts a record's field list to an Io; a rectangle is shown as one object with its sides
// corner by corner, whatever order its record stores them in.
template <typename Io>
struct JsonFields {
  Io& io;

  template <typename Field>
  void operator()(const char* name, Field& field) const {
    io.Field(name, field);
  }
  template <typename Rectangle>
  void operator()(const char* name, Rectangle& rect, RectOrder) const {
    VisitRectSides(rect, RectOrder::kCorners, [this, name](const char* side, auto& value) {
      io.Field(std::string(name) + "." + side, value);
    });
  }
};

// The keys before "elementLists": the version word and the flow settings.
template <typename Io, typename Document>
void MapSettings(Io& io, Document& document) {
  io.Field("version", document.version);
  VisitFlowSettings(document.tracer(), JsonFields<Io>{io});
}

// The keys after "elementLists": the table settings and the four texts.
template <typename Io, typename Document>
void MapTrailer(Io& io, Document& document) {
  VisitTableSettings(document, JsonFields<Io>{io});
  VisitTexts(document, JsonFields<Io>{io});
}

// An element's envelope, under "modulation".
template <typename Io, typename Block>
void MapModulation(Io& io, Block& modulation) {
  VisitModulationFields(modulation, [&io](const char* name, auto& field) {
    io.Field(std::string("modulation.") + name, field);
  });
}

// An element as it is shown: its head, its kind's own stored fields beside it, the flag, the
// envelope and, read-only under "derived", the constants Set derived.
template <typename Io>
void ShowElement(Io& io, const FlowElement& element) {
  VisitElementHead(element, JsonFields<Io>{io});
  element.ShowStoredFields([&io](const char* name, const double& field) { io.Field(name, field); });
  VisitElementFlag(element, JsonFields<Io>{io});
  MapModulation(io, element.modulation);
  element.ShowDerivedFields([&io](const char* name, const double& field) {
    io.Field(std::string("derived.") + name, field);
  });
}
