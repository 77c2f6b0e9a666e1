#include "table/field_kernel.h"

#include "flow/element_set.h"
#include "flow/doublet.h"
#include "flow/random_generator.h"
#include "flow/source.h"
#include "flow/uniform_flow.h"
#include "flow/vortex.h"

namespace {

using Element = FieldKernel::Element;

// The L points of one evaluation and the running x and y totals of one list.
template <std::size_t L>
struct Lanes {
  double x[L];
  double y[L];
};

bool IsPlainUniformFlow(const FlowElement& element) {
  return element.Kind() == ELEMENT_UNIFORM_FLOW && element.modulated == 0;
}

Element FlatElement(const FlowElement& element) {
  Element flat{element.position.x, element.position.y, 0.0, 0.0, -1};
  switch (element.Kind()) {
    case ELEMENT_UNIFORM_FLOW: {
      const auto& uniform = static_cast<const UniformFlow&>(element);
      flat.a = uniform.strengthCos;
      flat.b = uniform.strengthSin;
      break;
    }
    case ELEMENT_SOURCE:
      flat.a = static_cast<const Source&>(element).strengthOver2Pi;
      break;
    case ELEMENT_DOUBLET:
      flat.a = static_cast<const Doublet&>(element).strengthOverPi;
      flat.b = static_cast<const Doublet&>(element).strengthOver2Pi;
      break;
    case ELEMENT_VORTEX:
      flat.a = static_cast<const Vortex&>(element).strengthOver2Pi;
      break;
  }
  return flat;
}

// One element's x and y velocity at (x, y), with envelope factor m when modulated, in the
// grouping of the element classes' VelocityX and CachedVelocityY.
template <int Kind, bool Modulated>
inline void Contribution(const Element& e, double x, double y, double m, double& vx, double& vy) {
  if constexpr (Kind == ELEMENT_UNIFORM_FLOW) {
    vx = Modulated ? e.a * m : e.a;
    vy = Modulated ? m * e.b : e.b;
  } else {
    const double dx = x - e.x0;
    const double dy = y - e.y0;
    const double r2 = dy * dy + dx * dx;
    if constexpr (Kind == ELEMENT_DOUBLET) {
      const double r4 = r2 * r2;
      const double numerator = (dy * dy - dx * dx) * e.b;
      if constexpr (Modulated) {
        const double f = m / r4;
        vx = numerator * f;
        vy = -(((dx * dy) * f) * e.a);
      } else {
        vx = numerator / r4;
        vy = -(((dx * dy) * e.a) / r4);
      }
    } else {
      const double f = Modulated ? (m * e.a) / r2 : e.a / r2;
      vx = Kind == ELEMENT_SOURCE ? dx * f : dy * f;
      vy = Kind == ELEMENT_SOURCE ? dy * f : -(dx * f);
    }
  }
}

// Adds a run of `count` elements of one kind to every lane's totals, element by element.
template <int Kind, bool Modulated, std::size_t L>
void AddRun(const Element* elements, int32_t count, const Modulation* envelopes, const Lanes<L>& at,
            Lanes<L>& sum, uint32_t* rng) {
  for (int32_t k = 0; k < count; ++k) {
    const Element& e = elements[k];
    double m[L] = {};
    if constexpr (Modulated) {
      const Modulation& envelope = envelopes[e.envelope];
      for (std::size_t l = 0; l < L; ++l) {
        m[l] = envelope.FactorWith(Vec2{at.x[l], at.y[l]}, [rng, l] { return flow::AdvanceRandom(rng[l]); });
      }
    }
    for (std::size_t l = 0; l < L; ++l) {
      double vx, vy;
      Contribution<Kind, Modulated>(e, at.x[l], at.y[l], m[l], vx, vy);
      sum.x[l] = sum.x[l] + vx;
      sum.y[l] = sum.y[l] + vy;
    }
  }
}

template <std::size_t L>
void AddRunOf(const FieldKernel::Run& run, const Element* e, const Modulation* envelopes,
              const Lanes<L>& at, Lanes<L>& sum, uint32_t* rng) {
  const int32_t n = run.count;
  switch (run.kind * 2 + (run.modulated ? 1 : 0)) {
    case ELEMENT_UNIFORM_FLOW * 2: return AddRun<ELEMENT_UNIFORM_FLOW, false, L>(e, n, envelopes, at, sum, rng);
    case ELEMENT_UNIFORM_FLOW * 2 + 1: return AddRun<ELEMENT_UNIFORM_FLOW, true, L>(e, n, envelopes, at, sum, rng);
    case ELEMENT_SOURCE * 2: return AddRun<ELEMENT_SOURCE, false, L>(e, n, envelopes, at, sum, rng);
    case ELEMENT_SOURCE * 2 + 1: return AddRun<ELEMENT_SOURCE, true, L>(e, n, envelopes, at, sum, rng);
    case ELEMENT_DOUBLET * 2: return AddRun<ELEMENT_DOUBLET, false, L>(e, n, envelopes, at, sum, rng);
    case ELEMENT_DOUBLET * 2 + 1: return AddRun<ELEMENT_DOUBLET, true, L>(e, n, envelopes, at, sum, rng);
    case ELEMENT_VORTEX * 2: return AddRun<ELEMENT_VORTEX, false, L>(e, n, envelopes, at, sum, rng);
    case ELEMENT_VORTEX * 2 + 1: return AddRun<ELEMENT_VORTEX, true, L>(e, n, envelopes, at, sum, rng);
  }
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
      Element record = FlatElement(element);
      const bool modulated = element.modulated != 0;
      if (modulated) {
        record.envelope = static_cast<int32_t>(envelopes_.size());
        envelopes_.push_back(element.modulation);
        if (element.modulation.useRandom != 0) ++randomElements_;
      }
      const bool extends = static_cast<int32_t>(runs_.size()) > flat.firstRun &&
                           runs_.back().kind == element.Kind() && runs_.back().modulated == modulated;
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

template <std::size_t L>
void FieldKernel::SumList(const List& list, const double* x, const double* y, double* sx, double* sy,
                          uint32_t* rng) const {
  Lanes<L> at;
  Lanes<L> sum;
  for (std::size_t l = 0; l < L; ++l) {
    at.x[l] = x[l];
    at.y[l] = y[l];
    sum.x[l] = list.startX;
    sum.y[l] = list.startY;
  }
  for (int32_t r = 0; r < list.runCount; ++r) {
    const Run& run = runs_[static_cast<std::size_t>(list.firstRun + r)];
    AddRunOf<L>(run, elements_.data() + run.first, envelopes_.data(), at, sum, rng);
  }
  for (std::size_t l = 0; l < L; ++l) {
    sx[l] = sum.x[l];
    sy[l] = sum.y[l];
  }
}

template <std::size_t L>
void FieldKernel::Velocities(const double* x, const double* y, double* u, double* v, uint32_t* rng) const {
  double sx[4][L];
  double sy[4][L];
  for (int position : {3, 2, 4, 1}) {
    SumList<L>(lists_[position - 1], x, y, sx[position - 1], sy[position - 1], rng);
  }
  for (std::size_t l = 0; l < L; ++l) {
    u[l] = -(((sx[2][l] + sx[1][l]) + sx[3][l]) + sx[0][l]);
    v[l] = -(((sy[3][l] + sy[2][l]) + sy[1][l]) + sy[0][l]);
  }
}

template void FieldKernel::Velocities<1>(const double*, const double*, double*, double*, uint32_t*) const;
template void FieldKernel::Velocities<2>(const double*, const double*, double*, double*, uint32_t*) const;
template void FieldKernel::Velocities<4>(const double*, const double*, double*, double*, uint32_t*) const;
template void FieldKernel::Velocities<8>(const double*, const double*, double*, double*, uint32_t*) const;
