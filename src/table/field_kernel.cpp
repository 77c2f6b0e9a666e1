#include "table/field_kernel.h"

#include "flow/element_set.h"
#include "flow/uniform_flow.h"

namespace {

using Element = FieldKernel::Element;

bool IsPlainUniformFlow(const FlowElement& element) {
  return element.Kind() == ElementKind::kUniformFlow && element.modulated == 0;
}

}  // namespace

FieldKernel::FieldKernel(const ElementSet& set) {
  for (int position = 1; position <= 4; ++position) {
    const ElementList& list = set.List(position);
    List& flat = lists_[position - 1];
    flat.firstRun = static_cast<int32_t>(runs_.size());
    int32_t k = 0;
    for (; k < list.count && IsPlainUniformFlow(list[k]); ++k) {
      const auto& uniform = static_cast<const UniformFlow&>(list[k]);
      flat.startX = flat.startX + uniform.strengthCos;
      flat.startY = flat.startY + uniform.strengthSin;
    }
    for (; k < list.count; ++k) {
      const FlowElement& element = list[k];
      Element record{element.Constants(), -1, &element};
      const bool modulated = element.modulated != 0;
      if (modulated) {
        record.envelope = static_cast<int32_t>(envelopes_.size());
        envelopes_.push_back(element.modulation);
        if (element.modulation.useRandom != 0) ++randomElements_;
      }
      const bool extends = static_cast<int32_t>(runs_.size()) > flat.firstRun &&
                           runs_.back().kind == element.Kind() &&
                           runs_.back().modulated == modulated;
      if (extends) {
        ++runs_.back().count;
      } else {
        runs_.push_back(Run{element.Kind(), modulated, static_cast<int32_t>(elements_.size()), 1});
      }
      elements_.push_back(record);
    }
    flat.runCount = static_cast<int32_t>(runs_.size()) - flat.firstRun;
  }
}
