/*
 * Converts an effect document to JSON and back. The Map templates name each stored field once and
 * run with either a writer or a reader, so both directions share the same keys. EffectToJson puts
 * the element lists between the settings and the trailer and adds derived constants, which reading
 * ignores. EffectFromJson fills a document in the same order, collects the keys it knows on the
 * way, and turns a JsonFieldError into the returned message.
 */
#include "pfdtool/effect_json.h"

#include <string>

#include "document/effect_document.h"
#include "flow/doublet.h"
#include "flow/modulation_fields.h"
#include "flow/source.h"
#include "flow/uniform_flow.h"
#include "flow/vortex.h"
#include "pfdtool/json_fields.h"

namespace {

// JSON entries count from 0 but EffectDocument::List counts from 1, so entry 0 is List(1) and
// entry 3 is List(4).
constexpr std::size_t kListCount = 4;

// The field list. Each template runs with a JsonFieldWriter over a const document and with a
// JsonFieldReader over a new one; keys appear in the order the effect file stores the fields.

template <typename Io, typename Rectangle>
void MapRect(Io& io, const std::string& name, Rectangle& rect) {
  // A dot in a name stands for nesting: "domain.minX" is the key minX of the object "domain".
  io.Field(name + ".minX", rect.minX);
  io.Field(name + ".minY", rect.minY);
  io.Field(name + ".maxX", rect.maxX);
  io.Field(name + ".maxY", rect.maxY);
}

// The fields before the element lists. Document is deduced as const when writing and as non-const
// when reading, so one body serves both.
template <typename Io, typename Document>
void MapSettings(Io& io, Document& document) {
  io.Field("version", document.version);
  io.Field("lineCount", document.lineCount);
  io.Field("integratorKind", document.integratorKind);
  io.Field("maxTracePoints", document.maxTracePoints);
  io.Field("timeStep", document.timeStep);
  io.Field("tolerance", document.tolerance);
  MapRect(io, "traceBounds", document.traceBounds);
}

template <typename Io, typename Document>
void MapTrailer(Io& io, Document& document) {
  MapRect(io, "domain", document.domain);
  io.Field("auxInt1", document.auxInt1);
  io.Field("auxInt2", document.auxInt2);
  io.Field("auxInt3", document.auxInt3);
  io.Field("auxInt4", document.auxInt4);
  io.Field("auxFlag", document.auxFlag);
  io.Field("accuracy", document.accuracy);
  io.Field("steps", document.steps);
  io.Field("author", document.author);
  io.Field("description", document.description);
  io.Field("settings", document.settings);
  io.Field("extraInfo", document.extraInfo);
}

// The stored fields of an element record before its envelope; `angle` for uniform flows only.
template <typename Io, typename Element, typename Angle>
void MapElement(Io& io, Element& element, Angle& angle) {
  io.Field("position.x", element.position.x);
  io.Field("position.y", element.position.y);
  io.Field("strength", element.strength);
  // The angle is not a member of the common element type, so it comes in as a separate argument,
  // which other kinds leave untouched.
  if (element.Kind() == ELEMENT_UNIFORM_FLOW) io.Field("angle", angle);
  io.Field("modulated", element.modulated);
}

template <typename Io, typename Block>
void MapModulation(Io& io, Block& modulation) {
  VisitModulationFields(modulation, [&io](const char* name, auto& field) {
    io.Field(std::string("modulation.") + name, field);
  });
}

// Used for writing only. The constants follow from the stored fields, so ReadElement recomputes
// them through Set instead of taking them from the JSON.
void WriteDerived(JsonFieldWriter& out, const FlowElement& element) {
  if (auto* uniform = dynamic_cast<const UniformFlow*>(&element)) {
    out.Field("derived.cosAngle", uniform->cosAngle);
    out.Field("derived.sinAngle", uniform->sinAngle);
    out.Field("derived.strengthCos", uniform->strengthCos);
    out.Field("derived.strengthSin", uniform->strengthSin);
  } else if (auto* source = dynamic_cast<const Source*>(&element)) {
    out.Field("derived.strengthOver2Pi", source->strengthOver2Pi);
  } else if (auto* doublet = dynamic_cast<const Doublet*>(&element)) {
    out.Field("derived.strengthOverPi", doublet->strengthOverPi);
    out.Field("derived.strengthOver2Pi", doublet->strengthOver2Pi);
  } else if (auto* vortex = dynamic_cast<const Vortex*>(&element)) {
    out.Field("derived.strengthOver2Pi", vortex->strengthOver2Pi);
    out.Field("derived.strengthOver4Pi", vortex->strengthOver4Pi);
  }
}

EffectJson ElementToJson(const FlowElement& element) {
  EffectJson item = EffectJson::object();
  JsonFieldWriter out(item);
  auto* uniform = dynamic_cast<const UniformFlow*>(&element);
  // The 0.0 only gives MapElement something to refer to; no "angle" key is written for an element
  // that is not a uniform flow.
  const double angle = uniform != nullptr ? uniform->angle : 0.0;
  MapElement(out, element, angle);
  MapModulation(out, element.modulation);
  WriteDerived(out, element);
  return item;
}

EffectJson ListsToJson(const EffectDocument& document) {
  EffectJson lists = EffectJson::array();
  for (int position = 1; position <= static_cast<int>(kListCount); ++position) {
    const ElementList& list = document.List(position);
    EffectJson entry = EffectJson::object();
    entry["kind"] = list.kind;
    entry["items"] = EffectJson::array();
    for (int32_t index = 0; index < list.count; ++index) entry["items"].push_back(ElementToJson(list[index]));
    lists.push_back(std::move(entry));
  }
  return lists;
}

// Appends one element to `list` and fills it as the loader would: the stored fields, then Set
// (which computes the derived constants and moves the centres onto the position), then the
// envelope, whose given centres are stored as given.
void ReadElement(JsonFieldReader& in, ElementList& list) {
  list.Append();
  FlowElement& element = list[list.count - 1];
  auto* uniform = dynamic_cast<UniformFlow*>(&element);
  // Starts from the new element's own angle, so a JSON element without the key keeps that default.
  double angle = uniform != nullptr ? uniform->angle : 0.0;
  MapElement(in, element, angle);
  // A uniform flow needs its angle in Set as well, since its derived constants include the cosine
  // and sine.
  if (uniform != nullptr) {
    uniform->Set(element.strength, angle, element.position);
  } else {
    element.Set(element.strength, element.position);
  }
  // Must follow Set, which moves the envelope's centres onto the position and would overwrite
  // centres given in the JSON.
  MapModulation(in, element.modulation);
  in.Ignore("derived");
}

// A kind outside 0 to 3 has no element to create; as the kind of an empty list it is stored.
void ReadList(JsonFieldReader& in, ElementList& list) {
  int32_t kind = list.kind;
  in.Field("kind", kind);
  // The limit keeps the number of elements within the int32_t that counts a list. A null result
  // means no items, and the loop below is then skipped.
  const EffectJson* items = in.Array("items", static_cast<std::size_t>(INT32_MAX));
  // {"kind": 9} alone passes and is stored, while the same kind with one item is refused.
  if ((kind < ELEMENT_UNIFORM_FLOW || kind > ELEMENT_VORTEX) && items != nullptr && !items->empty()) {
    in.Fail("kind", "kind " + std::to_string(kind) + " is outside 0 to 3");
  }
  // Has to be set before the loop, because Append creates elements of the list's current kind.
  list.kind = kind;
  for (std::size_t index = 0; items != nullptr && index < items->size(); ++index) {
    JsonFieldReader item = in.SharedEntry("items", index);
    ReadElement(item, list);
  }
}

// Entries are matched by position, so an array of two fills List(1) and List(2) and leaves the
// others at their defaults.
void ReadLists(JsonFieldReader& in, EffectDocument& document) {
  const EffectJson* lists = in.Array("elementLists", kListCount);
  for (std::size_t index = 0; lists != nullptr && index < lists->size(); ++index) {
    JsonFieldReader entry = in.Entry("elementLists", index);
    ReadList(entry, document.List(static_cast<int>(index) + 1));
  }
}

}  // namespace

EffectJson EffectToJson(const EffectDocument& document) {
  EffectJson json = EffectJson::object();
  // Written first, and only when false; a complete effect has no such key.
  if (!document.IsComplete()) json["complete"] = false;
  JsonFieldWriter out(json);
  MapSettings(out, document);
  json["elementLists"] = ListsToJson(document);
  MapTrailer(out, document);
  return json;
}

// Returns "" on success. After an error the document may already hold the fields read before it,
// so the caller must not use it as an effect.
std::string EffectFromJson(const EffectJson& json, EffectDocument& document) {
  if (!json.is_object()) return "top level: expected an object";
  KnownKeys known;
  try {
    JsonFieldReader in(json, "", known);
    in.Ignore("complete");
    MapSettings(in, document);
    ReadLists(in, document);
    MapTrailer(in, document);
    // Comes last because the reads above are what fill `known`; checked earlier, valid keys would
    // count as unknown.
    CheckKnownKeys(json, known);
  } catch (const JsonFieldError& error) {
    return error.what();
  }
  // The reader stored these two directly in their fields; passing each through its setter runs the
  // setter's own handling too.
  document.SetLineCount(document.lineCount);
  document.SetIntegratorKind(document.integratorKind);
  return "";
}
