#pragma once

#include <cstdint>
#include <vector>

#include "flow/element_constants.h"
#include "flow/flow_element.h"
#include "flow/modulation.h"
#include "flow/random_generator.h"

class ElementSet;

// The reversed velocity field of an element set, flattened for the table engine: built once per
// compilation into contiguous records, evaluated for a group of L points at a time (the lanes).
// For each point it gives exactly what the reversed FieldVelocity gives: the same kinds'
// formulas, the lists visited and totalled as flow/list_order.h says, so each lane's random
// draws come in the same order as there. The kernel reads the element set only while it is
// built (and, for a kind without a compiled form, the elements it keeps pointers to).
class FieldKernel {
 public:
  explicit FieldKernel(const ElementSet& elements);

  // u[l], v[l]: the reversed velocity at (x[l], y[l]) for each lane l < L. Lane l draws from
  // rng[l]; rng is read only when RandomElementCount() > 0. This is the baseline compiled
  // form, for L = 1, 2, 4 and 8 (the lane paths have their own).
  template <std::size_t L>
  void Velocities(const double* x, const double* y, double* u, double* v, flow::Random* rng) const;

  // The number of modulated elements whose envelope has the random term: the draws that one
  // evaluation makes.
  int32_t RandomElementCount() const { return randomElements_; }
  // The elements an evaluation visits (the leading plain uniform flows of a list count as its
  // starting sums, not as elements) and how many of them are modulated.
  int32_t ElementCount() const { return static_cast<int32_t>(elements_.size()); }
  int32_t ModulatedElementCount() const { return static_cast<int32_t>(envelopes_.size()); }

  // One element: what its kind's Formula reads, its envelope's index in envelopes_ when
  // modulated, and the element itself, which a kind without a compiled form is evaluated by.
  struct Element {
    ElementConstants constants;
    int32_t envelope = -1;
    const FlowElement* element = nullptr;
  };
  // Consecutive elements of one list with the same kind and modulation. byClass: a kind
  // without a compiled form.
  struct Run {
    ElementKind kind = ElementKind::kUniformFlow;
    bool modulated = false;
    bool byClass = false;
    int32_t first = 0;
    int32_t count = 0;
  };
  // One list: its runs, and the sums its leading unmodulated uniform flows contribute (they
  // are the same at every point, so the list's totals start from them).
  struct List {
    int32_t firstRun = 0;
    int32_t runCount = 0;
    double startX = 0.0;
    double startY = 0.0;
  };

  // The envelope terms, in the order an envelope takes them on.
  enum Term : int32_t { kCosine, kLog, kExp, kLinear, kPower, kRandom, kTermCount };
  // The most envelopes whose factors are made together.
  static constexpr int32_t kEnvelopeBatch = 16;
  // Envelopes first to first + count - 1, whose factors are made together before the first of
  // their elements is reached: the next ones of the compiled modulated runs in visit order, none
  // beyond a run of a kind without a compiled form (it may draw). The envelopes with term t on,
  // as indices from first: TermIndices()[termStart[t]] to TermIndices()[termStart[t + 1] - 1].
  struct EnvelopeBatch {
    int32_t first = 0;
    int32_t count = 0;
    int32_t termStart[kTermCount + 1] = {};
  };

  // The flat records, for the lane loops (table/field_kernel_lanes.h). The envelopes of the
  // compiled modulated elements are numbered in visit order, and the batches cover them all.
  const Element* Elements() const { return elements_.data(); }
  const Run* Runs() const { return runs_.data(); }
  const Modulation* Envelopes() const { return envelopes_.data(); }
  const EnvelopeBatch* Batches() const { return batches_.data(); }
  const int32_t* TermIndices() const { return termIndices_.data(); }
  // List position 1 to 4.
  const List& ListAt(int position) const { return lists_[position - 1]; }

 private:
  void NumberEnvelopes();

  std::vector<Element> elements_;
  std::vector<Run> runs_;
  std::vector<Modulation> envelopes_;
  std::vector<EnvelopeBatch> batches_;
  std::vector<int32_t> termIndices_;
  List lists_[4];
  int32_t randomElements_ = 0;
};
