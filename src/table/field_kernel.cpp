/*
 * Flattens an element set into the arrays the lane loops read. The constructor goes through the
 * four lists, folds each list's leading plain uniform flows into its starting sums and groups the
 * remaining elements into runs of equal kind and modulation. NumberEnvelopes then walks the
 * finished runs in visit order, copies the modulated elements' envelopes and cuts them into
 * batches with an index list for each term.
 */
#include "table/field_kernel.h"

#include "flow/element_set.h"
#include "flow/list_order.h"
#include "flow/uniform_flow.h"

namespace {

using Element = FieldKernel::Element;

bool IsPlainUniformFlow(const FlowElement& element) {
  return element.Kind() == ElementKind::kUniformFlow && element.modulated == 0;
}

// The kinds the lane loops have a formula of their own for.
bool HasCompiledForm(ElementKind kind) {
  switch (kind) {
    case ElementKind::kUniformFlow:
    case ElementKind::kSource:
    case ElementKind::kDoublet:
    case ElementKind::kVortex:
      return true;
  }
  return false;
}

bool TermOn(const Modulation& envelope, int32_t term) {
  // The order must match the Term enumeration, since term is used directly as the index.
  const int32_t flags[FieldKernel::kTermCount] = {envelope.useCosine, envelope.useLog,
                                                  envelope.useExp,    envelope.useLinear,
                                                  envelope.usePower,  envelope.useRandom};
  return flags[term] != 0;
}

}  // namespace

FieldKernel::FieldKernel(const ElementSet& set) {
  for (int position = 1; position <= 4; ++position) {
    const ElementList& list = set.List(position);
    List& flat = lists_[position - 1];
    flat.firstRun = static_cast<int32_t>(runs_.size());
    int32_t k = 0;
    // Stops at the first other element. A later plain uniform flow stays in a run, because adding
    // it earlier would change the order of the floating-point additions and so possibly the last
    // bits of the total.
    for (; k < list.count && IsPlainUniformFlow(list[k]); ++k) {
      const auto& uniform = static_cast<const UniformFlow&>(list[k]);
      flat.startX = flat.startX + uniform.strengthCos;
      flat.startY = flat.startY + uniform.strengthSin;
    }
    for (; k < list.count; ++k) {
      const FlowElement& element = list[k];
      const bool modulated = element.modulated != 0;
      if (modulated && element.modulation.useRandom != 0) ++randomElements_;
      // The first test keeps a run from continuing one of the previous list, whose last run may
      // have the same kind and modulation.
      const bool extends = static_cast<int32_t>(runs_.size()) > flat.firstRun &&
                           runs_.back().kind == element.Kind() &&
                           runs_.back().modulated == modulated;
      if (extends) {
        ++runs_.back().count;
      } else {
        // The run's first index is the current size of elements_, so the run must be recorded
        // before its element is appended.
        runs_.push_back(Run{element.Kind(), modulated, !HasCompiledForm(element.Kind()),
                            static_cast<int32_t>(elements_.size()), 1});
      }
      elements_.push_back(Element{element.Constants(), -1, &element});
    }
    flat.runCount = static_cast<int32_t>(runs_.size()) - flat.firstRun;
  }
  // Needs the runs of all four lists, since it follows flow::kListVisitOrder and not the list
  // positions.
  NumberEnvelopes();
}

// The modulated elements' envelopes in visit order, and their batches.
void FieldKernel::NumberEnvelopes() {
  EnvelopeBatch open;
  const auto close = [this, &open] {
    if (open.count == 0) return;
    for (int32_t term = 0; term < kTermCount; ++term) {
      open.termStart[term] = static_cast<int32_t>(termIndices_.size());
      for (int32_t k = 0; k < open.count; ++k) {
        // Indices count from the batch's first envelope: if envelopes 0 and 2 of a batch of three
        // have the term on, 0 and 2 are appended.
        if (TermOn(envelopes_[static_cast<std::size_t>(open.first + k)], term))
          termIndices_.push_back(k);
      }
    }
    // The extra entry marks the end of the last term, so each term's range ends where the next one
    // starts.
    open.termStart[kTermCount] = static_cast<int32_t>(termIndices_.size());
    batches_.push_back(open);
    open = EnvelopeBatch{};
  };
  for (int position : flow::kListVisitOrder) {
    const List& list = lists_[position - 1];
    for (int32_t r = list.firstRun; r < list.firstRun + list.runCount; ++r) {
      const Run& run = runs_[static_cast<std::size_t>(r)];
      // Ends the batch even before an unmodulated run of this sort: envelopes after it would
      // otherwise make their random draws ahead of the run's own.
      if (run.byClass) close();
      if (!run.modulated) continue;
      for (int32_t k = run.first; k < run.first + run.count; ++k) {
        Element& record = elements_[static_cast<std::size_t>(k)];
        record.envelope = static_cast<int32_t>(envelopes_.size());
        envelopes_.push_back(record.element->modulation);
        // The envelope is numbered but joins no batch, as the element is evaluated by its own
        // class.
        if (run.byClass) continue;
        if (open.count == 0) open.first = record.envelope;
        // A full batch closes at once: 40 envelopes in a row become batches of 16, 16 and 8, the
        // last one closed by a later call.
        if (++open.count == kEnvelopeBatch) close();
      }
    }
  }
  close();
}
