#include "support/document_fields.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "document/effect_document.h"
#include "flow/doublet.h"
#include "flow/modulation_fields.h"
#include "flow/source.h"
#include "flow/uniform_flow.h"
#include "flow/vortex.h"
#include "integrate/adaptive_rk4_integrator.h"
#include "integrate/euler_integrator.h"
#include "integrate/midpoint_integrator.h"
#include "integrate/rk4_integrator.h"

std::string RenderDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  char text[64];
  std::snprintf(text, sizeof text, "%.17g [%016" PRIx64 "]", value, bits);
  return text;
}

namespace {

class FieldCollector {
 public:
  void Add(const std::string& name, double value) { fields.push_back({name, RenderDouble(value)}); }
  void Add(const std::string& name, int32_t value) { fields.push_back({name, std::to_string(value)}); }
  void Add(const std::string& name, uint8_t value) { fields.push_back({name, std::to_string(value)}); }
  void Add(const std::string& name, const std::string& value) { fields.push_back({name, "\"" + value + "\""}); }
  void Add(const std::string& name, const char* value) { fields.push_back({name, value}); }

  std::vector<FieldValue> fields;
};

const char* IntegratorClass(const Integrator* integrator) {
  if (integrator == nullptr) return "none";
  if (dynamic_cast<const AdaptiveRK4Integrator*>(integrator) != nullptr) return "AdaptiveRK4Integrator";
  if (dynamic_cast<const RK4Integrator*>(integrator) != nullptr) return "RK4Integrator";
  if (dynamic_cast<const MidpointIntegrator*>(integrator) != nullptr) return "MidpointIntegrator";
  if (dynamic_cast<const EulerIntegrator*>(integrator) != nullptr) return "EulerIntegrator";
  return "other";
}

void AddDerived(FieldCollector& out, const std::string& prefix, const FlowElement& element) {
  if (auto* uniform = dynamic_cast<const UniformFlow*>(&element)) {
    out.Add(prefix + "class", "UniformFlow");
    out.Add(prefix + "angle", uniform->angle);
    out.Add(prefix + "cosAngle", uniform->cosAngle);
    out.Add(prefix + "sinAngle", uniform->sinAngle);
    out.Add(prefix + "strengthCos", uniform->strengthCos);
    out.Add(prefix + "strengthSin", uniform->strengthSin);
  } else if (auto* source = dynamic_cast<const Source*>(&element)) {
    out.Add(prefix + "class", "Source");
    out.Add(prefix + "strengthOver2Pi", source->strengthOver2Pi);
  } else if (auto* doublet = dynamic_cast<const Doublet*>(&element)) {
    out.Add(prefix + "class", "Doublet");
    out.Add(prefix + "strengthOverPi", doublet->strengthOverPi);
    out.Add(prefix + "strengthOver2Pi", doublet->strengthOver2Pi);
  } else if (auto* vortex = dynamic_cast<const Vortex*>(&element)) {
    out.Add(prefix + "class", "Vortex");
    out.Add(prefix + "strengthOver2Pi", vortex->strengthOver2Pi);
    out.Add(prefix + "strengthOver4Pi", vortex->strengthOver4Pi);
  } else {
    out.Add(prefix + "class", "unknown");
  }
}

void AddElement(FieldCollector& out, const std::string& prefix, const FlowElement& element) {
  AddDerived(out, prefix, element);
  out.Add(prefix + "position.x", element.position.x);
  out.Add(prefix + "position.y", element.position.y);
  out.Add(prefix + "strength", element.strength);
  out.Add(prefix + "modulated", element.modulated);
  VisitModulationFields(element.modulation,
                        [&](const char* name, const auto& field) { out.Add(prefix + name, field); });
}

void AddLists(FieldCollector& out, const EffectDocument& document) {
  for (int position = 1; position <= 4; ++position) {
    const ElementList& list = document.elements().List(position);
    std::string prefix = "list" + std::to_string(position);
    out.Add(prefix + ".kind", list.kind);
    out.Add(prefix + ".count", list.count);
    for (int32_t i = 0; i < list.count; ++i) {
      AddElement(out, prefix + "[" + std::to_string(i) + "].", list[i]);
    }
  }
}

}  // namespace

std::vector<FieldValue> DocumentFields(const EffectDocument& d) {
  FieldCollector out;
  out.Add("version", d.version);
  out.Add("lineCount", d.lineCount);
  out.Add("integratorKind", d.integratorKind);
  out.Add("integrator", IntegratorClass(d.GetIntegrator()));
  out.Add("maxTracePoints", d.maxTracePoints);
  out.Add("timeStep", d.timeStep);
  out.Add("tolerance", d.tolerance);
  out.Add("traceBounds.minX", d.traceBounds.minX);
  out.Add("traceBounds.minY", d.traceBounds.minY);
  out.Add("traceBounds.maxX", d.traceBounds.maxX);
  out.Add("traceBounds.maxY", d.traceBounds.maxY);
  AddLists(out, d);
  out.Add("domain.minX", d.domain.minX);
  out.Add("domain.maxX", d.domain.maxX);
  out.Add("domain.minY", d.domain.minY);
  out.Add("domain.maxY", d.domain.maxY);
  out.Add("auxInt1", d.auxInt1);
  out.Add("auxInt2", d.auxInt2);
  out.Add("auxInt3", d.auxInt3);
  out.Add("auxInt4", d.auxInt4);
  out.Add("auxFlag", d.auxFlag);
  out.Add("accuracy", d.accuracy);
  out.Add("steps", d.steps);
  out.Add("author", d.author);
  out.Add("description", d.description);
  out.Add("settings", d.settings);
  out.Add("extraInfo", d.extraInfo);
  return out.fields;
}

::testing::AssertionResult SameFields(const EffectDocument& expected, const EffectDocument& actual) {
  std::vector<FieldValue> want = DocumentFields(expected);
  std::vector<FieldValue> got = DocumentFields(actual);
  std::string differences;
  std::size_t common = want.size() < got.size() ? want.size() : got.size();
  for (std::size_t i = 0; i < common; ++i) {
    if (want[i].name != got[i].name || want[i].value != got[i].value) {
      differences += "\n  " + want[i].name + ": expected " + want[i].value + ", got " + got[i].name +
                     " = " + got[i].value;
    }
  }
  if (want.size() != got.size()) {
    differences += "\n  field count: expected " + std::to_string(want.size()) + ", got " +
                   std::to_string(got.size());
  }
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "documents differ:" << differences;
}
