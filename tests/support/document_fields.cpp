/*
 * Flattens a document into a list of name and text pairs and compares two documents through those
 * lists. A FieldCollector gathers the pairs, and the visitors it hands out let the project's own
 * field-visiting functions supply most names and their order. The version, the integrator, the
 * list kinds and counts and the element classes are added directly. SameFields pairs the two lists
 * by position, so the order of the visits matters as much as the values.
 */
#include "support/document_fields.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "document/effect_document.h"
#include "document/effect_fields.h"
#include "flow/element_fields.h"
#include "flow/element_registry.h"
#include "flow/modulation_fields.h"
#include "integrate/adaptive_rk4_integrator.h"
#include "integrate/euler_integrator.h"
#include "integrate/midpoint_integrator.h"
#include "integrate/rk4_integrator.h"

// Seventeen significant digits tell finite doubles apart, but NaNs with different payloads can
// print alike, so the raw bits follow in hexadecimal: 1.0 becomes "1 [3ff0000000000000]".
std::string RenderDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // The longest number takes 24 characters and the bracketed part with its space 19, so 44 bytes
  // are enough with the terminator.
  char text[64];
  std::snprintf(text, sizeof text, "%.17g [%016" PRIx64 "]", value, bits);
  return text;
}

namespace {

class FieldCollector {
 public:
  void Add(const std::string& name, double value) { fields.push_back({name, RenderDouble(value)}); }
  void Add(const std::string& name, int32_t value) {
    fields.push_back({name, std::to_string(value)});
  }
  void Add(const std::string& name, uint8_t value) {
    fields.push_back({name, std::to_string(value)});
  }
  void Add(const std::string& name, const std::string& value) {
    fields.push_back({name, "\"" + value + "\""});
  }
  // Class names arrive here and stay unquoted; without this overload they would convert to
  // std::string and gain quotes.
  void Add(const std::string& name, const char* value) { fields.push_back({name, value}); }

  // A visitor over a record's field list, every name behind `prefix`; a rectangle's sides are
  // added in the order its record stores them.
  auto Visitor(std::string prefix) { return Fields{*this, std::move(prefix)}; }

  std::vector<FieldValue> fields;

 private:
  // Holds the collector by reference, so copies of a visitor append to the same list and none may
  // outlive the collector.
  struct Fields {
    FieldCollector& out;
    std::string prefix;
    template <typename Field>
    void operator()(const char* name, const Field& field) const {
      out.Add(prefix + name, field);
    }
    void operator()(const char* name, const Rect& rect, RectOrder order) const {
      VisitRectSides(rect, order, [&](const char* side, double value) {
        out.Add(prefix + name + "." + side, value);
      });
    }
  };
};

const char* IntegratorClass(const Integrator* integrator) {
  if (integrator == nullptr) return "none";
  // dynamic_cast also accepts classes derived from the one asked for, so the first match wins. A
  // class that derives from another one in this chain has to be tested before its base.
  if (dynamic_cast<const AdaptiveRK4Integrator*>(integrator) != nullptr)
    return "AdaptiveRK4Integrator";
  if (dynamic_cast<const RK4Integrator*>(integrator) != nullptr) return "RK4Integrator";
  if (dynamic_cast<const MidpointIntegrator*>(integrator) != nullptr) return "MidpointIntegrator";
  if (dynamic_cast<const EulerIntegrator*>(integrator) != nullptr) return "EulerIntegrator";
  return "other";
}

const char* ElementClass(const FlowElement& element) {
  for (const ElementKindInfo& info : ElementKinds()) {
    // The name comes from the registry entry with the same code, so a kind without an entry there
    // is shown as "unknown".
    if (info.code == CodeOf(element.Kind())) return info.name;
  }
  return "unknown";
}

void AddElement(FieldCollector& out, const std::string& prefix, const FlowElement& element) {
  out.Add(prefix + "class", ElementClass(element));
  auto fields = out.Visitor(prefix);
  VisitElementHead(element, fields);
  VisitElementFlag(element, fields);
  VisitModulationFields(element.modulation, fields);
  element.ShowStoredFields(fields);
  element.ShowDerivedFields(fields);
}

void AddLists(FieldCollector& out, const EffectDocument& document) {
  for (int position = 1; position <= 4; ++position) {
    const ElementList& list = document.elements().List(position);
    std::string prefix = "list" + std::to_string(position);
    out.Add(prefix + ".kind", list.kind);
    out.Add(prefix + ".count", list.count);
    for (int32_t i = 0; i < list.count; ++i) {
      // Lists count from 1 but elements from 0, so the names of the second list's first element
      // begin with "list2[0].".
      AddElement(out, prefix + "[" + std::to_string(i) + "].", list[i]);
    }
  }
}

}  // namespace

std::vector<FieldValue> DocumentFields(const EffectDocument& d) {
  FieldCollector out;
  out.Add("version", d.version);
  out.Add("integrator", IntegratorClass(d.tracer().GetIntegrator()));
  VisitFlowSettings(d.tracer(), out.Visitor(""));
  AddLists(out, d);
  VisitTableSettings(d, out.Visitor(""));
  VisitTexts(d, out.Visitor(""));
  return out.fields;
}

::testing::AssertionResult SameFields(const EffectDocument& expected,
                                      const EffectDocument& actual) {
  std::vector<FieldValue> want = DocumentFields(expected);
  std::vector<FieldValue> got = DocumentFields(actual);
  std::string differences;
  std::size_t common = want.size() < got.size() ? want.size() : got.size();
  for (std::size_t i = 0; i < common; ++i) {
    // Names are compared as well as values: if one document has an extra element, the fields
    // behind it shift and the pairs no longer belong together.
    if (want[i].name != got[i].name || want[i].value != got[i].value) {
      differences += "\n  " + want[i].name + ": expected " + want[i].value + ", got " +
                     got[i].name + " = " + got[i].value;
    }
  }
  // The loop stops at the end of the shorter list, so surplus fields show up only through the
  // sizes.
  if (want.size() != got.size()) {
    differences += "\n  field count: expected " + std::to_string(want.size()) + ", got " +
                   std::to_string(got.size());
  }
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "documents differ:" << differences;
}
