#pragma once

// The lane loops of FieldKernel: the field at L points at once. Each lane path includes this
// file once inside its own namespace and target region (table/lane_path_body.h), so it must
// include nothing itself: table/lane_path.h brings everything it uses.
//
// LaneVelocities<L>: u[l], v[l] := the reversed velocity at (x[l], y[l]) for each lane l < L,
// -(((L3 + L2) + L4) + L1) of the lists' x sums and -(((L4 + L3) + L2) + L1) of their y sums,
// lists visited 3, 2, 4, 1 and each summed from 0 in index order with every element's own
// grouping; lane l's random draws advance rng[l].

using Element = FieldKernel::Element;

// The L points of one evaluation, or the running x and y totals of one list.
template <std::size_t L>
struct Lanes {
  double x[L];
  double y[L];
};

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

// Adds a run of `count` elements of one kind to every lane's totals, element by element. The
// envelope factors are the scalar glibc calls, once per lane, each lane with its own draws.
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

// One list's x and y totals at the lanes' points.
template <std::size_t L>
void SumList(const FieldKernel& kernel, const FieldKernel::List& list, const double* x, const double* y,
             double* sx, double* sy, uint32_t* rng) {
  Lanes<L> at;
  Lanes<L> sum;
  for (std::size_t l = 0; l < L; ++l) {
    at.x[l] = x[l];
    at.y[l] = y[l];
    sum.x[l] = list.startX;
    sum.y[l] = list.startY;
  }
  for (int32_t r = 0; r < list.runCount; ++r) {
    const FieldKernel::Run& run = kernel.Runs()[list.firstRun + r];
    AddRunOf<L>(run, kernel.Elements() + run.first, kernel.Envelopes(), at, sum, rng);
  }
  for (std::size_t l = 0; l < L; ++l) {
    sx[l] = sum.x[l];
    sy[l] = sum.y[l];
  }
}

template <std::size_t L>
void LaneVelocities(const FieldKernel& kernel, const double* x, const double* y, double* u, double* v,
                    uint32_t* rng) {
  double sx[4][L];
  double sy[4][L];
  for (int position : {3, 2, 4, 1}) {
    SumList<L>(kernel, kernel.ListAt(position), x, y, sx[position - 1], sy[position - 1], rng);
  }
  for (std::size_t l = 0; l < L; ++l) {
    u[l] = -(((sx[2][l] + sx[1][l]) + sx[3][l]) + sx[0][l]);
    v[l] = -(((sy[3][l] + sy[2][l]) + sy[1][l]) + sy[0][l]);
  }
}
