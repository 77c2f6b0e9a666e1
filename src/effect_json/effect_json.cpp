#include "effect_json/effect_json.h"

#include <optional>
#include <string>
#include <vector>

#include "document/effect_document.h"
#include "effect_json/effect_json_layout.h"
#include "effect_json/json_fields.h"
#include "flow/element_registry.h"

namespace {

// An element shows its fields as ShowElement walks them.
EffectJson ElementToJson(const FlowElement& element) {
  EffectJson item = EffectJson::object();
  JsonFieldWriter out(item);
  ShowElement(out, element);
  return item;
}

EffectJson ListsToJson(const EffectDocument& document) {
  EffectJson lists = EffectJson::array();
  for (int position = 1; position <= static_cast<int>(kJsonListCount); ++position) {
    const ElementList& list = document.elements().List(position);
    EffectJson entry = EffectJson::object();
    entry["kind"] = list.kind;
    entry["items"] = EffectJson::array();
    for (int32_t index = 0; index < list.count; ++index)
      entry["items"].push_back(ElementToJson(list[index]));
    lists.push_back(std::move(entry));
  }
  return lists;
}

// Appends one element to `list` and fills it as the loader would: the stored fields, then Set
// and the kind's own fields applied (which computes the derived constants and moves the
// centres onto the position), then the envelope, whose given centres are stored as given.
void ReadElement(JsonFieldReader& in, ElementList& list) {
  list.Append();
  FlowElement& element = list[list.count - 1];
  VisitElementHead(element, JsonFields<JsonFieldReader>{in});
  element.VisitStoredFields([&in](const char* name, double& field) { in.Field(name, field); });
  VisitElementFlag(element, JsonFields<JsonFieldReader>{in});
  element.Set(element.strength, element.position);
  element.ApplyStoredFields();
  MapModulation(in, element.modulation);
  in.Ignore("derived");
}

// A kind outside 0 to 3 has no element to create; as the kind of an empty list it is stored.
void ReadList(JsonFieldReader& in, ElementList& list) {
  int32_t kind = list.kind;
  in.Field("kind", kind);
  const EffectJson* items = in.Array("items", static_cast<std::size_t>(INT32_MAX));
  if (!IsElementKind(kind) && items != nullptr && !items->empty()) {
    // No element can be made of these items, so their keys are not looked into.
    in.Fail("kind", "kind " + std::to_string(kind) + " is outside 0 to 3");
    in.Ignore("items");
    return;
  }
  list.kind = kind;
  for (std::size_t index = 0; items != nullptr && index < items->size(); ++index) {
    std::optional<JsonFieldReader> item = in.SharedEntry("items", index);
    if (item) ReadElement(*item, list);
  }
}

void ReadLists(JsonFieldReader& in, EffectDocument& document) {
  const EffectJson* lists = in.Array("elementLists", kJsonListCount);
  for (std::size_t index = 0; lists != nullptr && index < lists->size(); ++index) {
    std::optional<JsonFieldReader> entry = in.Entry("elementLists", index);
    if (entry) ReadList(*entry, document.elements().List(static_cast<int>(index) + 1));
  }
}

}  // namespace

EffectJson EffectToJson(const EffectDocument& document) {
  EffectJson json = EffectJson::object();
  if (!document.IsComplete()) json["complete"] = false;
  JsonFieldWriter out(json);
  MapSettings(out, document);
  json["elementLists"] = ListsToJson(document);
  MapTrailer(out, document);
  return json;
}

std::vector<JsonProblem> EffectProblemsFromJson(const EffectJson& json, EffectDocument& document) {
  if (!json.is_object()) return {JsonProblem{"top level", "expected an object"}};
  KnownKeys known;
  JsonFieldReader in(json, "", known);
  in.Ignore("$schema");
  in.Ignore("complete");
  MapSettings(in, document);
  ReadLists(in, document);
  MapTrailer(in, document);
  CheckKnownKeys(json, known);
  if (known.problems.empty()) {
    document.tracer().SetLineCount(document.tracer().lineCount);
    document.tracer().SetIntegratorKind(document.tracer().integratorKind);
  }
  return std::move(known.problems);
}

Status EffectFromJson(const EffectJson& json, EffectDocument& document) {
  const std::vector<JsonProblem> problems = EffectProblemsFromJson(json, document);
  if (problems.empty()) return Status::Ok();
  return Status::Failure(StatusCode::kInvalid, problems.front().Message());
}

EffectJson DocumentJson(const EffectDocument& document) {
  EffectJson json = EffectToJson(document);
  json.erase("complete");
  return json;
}
