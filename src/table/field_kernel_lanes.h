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

// W doubles in one value of the compiler's vector type: every operation works lane by lane with
// the IEEE operation of one double (NaN, infinities and denormals as in scalar code). The lane
// path sets kPackWidth to its registers' width in doubles.
template <std::size_t W>
struct PackOf {
  typedef double type __attribute__((vector_size(W * sizeof(double))));
};
template <>
struct PackOf<1> {
  typedef double type;
};

// L lanes as L / W register-wide packs (W = kPackWidth, or L when that is smaller), laid out
// as L consecutive doubles. Several packs in flight hide the divider's latency; the loops over
// the packs are unrolled so that the running totals stay in registers.
template <std::size_t L>
struct Group {
  static constexpr std::size_t W = L < kPackWidth ? L : kPackWidth;
  static constexpr std::size_t N = L / W;
  using Pack = typename PackOf<W>::type;
  Pack pack[N];
};

// Groups travel by reference only: packs passed by value would cross calls in a different
// form on each target.
template <std::size_t L>
inline void LoadGroup(const double* from, Group<L>& group) {
  static_assert(sizeof(Group<L>) == L * sizeof(double));
  __builtin_memcpy(&group, from, sizeof group);
}

template <std::size_t L>
inline void StoreGroup(const Group<L>& group, double* to) {
  __builtin_memcpy(to, &group, sizeof group);
}

// `value` in every lane: value - (+0.0) is value itself, a negative zero and a NaN included.
template <std::size_t L>
inline void Splat(double value, Group<L>& group) {
  using Pack = typename Group<L>::Pack;
#pragma GCC unroll 8
  for (std::size_t n = 0; n < Group<L>::N; ++n) group.pack[n] = value - Pack{};
}

// One element's x and y velocity at (x, y), with envelope factor m when modulated, in the
// grouping of the element classes' VelocityX and CachedVelocityY; T is a double or a pack, and a
// pack computes lane by lane.
template <int Kind, bool Modulated, class T>
inline void Contribution(const Element& e, const T& x, const T& y, const T& m, T& vx, T& vy) {
  if constexpr (Kind == ELEMENT_UNIFORM_FLOW) {
    // Unmodulated uniform flows add their constants directly (see AddRun).
    static_assert(Modulated);
    vx = e.a * m;
    vy = m * e.b;
  } else {
    const T dx = x - e.x0;
    const T dy = y - e.y0;
    const T r2 = dy * dy + dx * dx;
    if constexpr (Kind == ELEMENT_DOUBLET) {
      const T r4 = r2 * r2;
      const T numerator = (dy * dy - dx * dx) * e.b;
      if constexpr (Modulated) {
        const T f = m / r4;
        vx = numerator * f;
        vy = -(((dx * dy) * f) * e.a);
      } else {
        vx = numerator / r4;
        vy = -(((dx * dy) * e.a) / r4);
      }
    } else {
      T f;
      if constexpr (Modulated) {
        f = (m * e.a) / r2;
      } else {
        f = e.a / r2;
      }
      if constexpr (Kind == ELEMENT_SOURCE) {
        vx = dx * f;
        vy = dy * f;
      } else {
        vx = dy * f;
        vy = -(dx * f);
      }
    }
  }
}

// Adds a run of `count` elements of one kind to every lane's totals sx, sy, element by element.
// px, py: the lanes' points as doubles. The envelope factors are the scalar glibc calls, once
// per lane, each lane with its own draws.
template <int Kind, bool Modulated, std::size_t L>
void AddRun(const Element* elements, int32_t count, const Modulation* envelopes, const double* px,
            const double* py, const Group<L>& x, const Group<L>& y, Group<L>& sx, Group<L>& sy,
            uint32_t* rng) {
  for (int32_t k = 0; k < count; ++k) {
    const Element& e = elements[k];
    if constexpr (Kind == ELEMENT_UNIFORM_FLOW && !Modulated) {
#pragma GCC unroll 8
      for (std::size_t n = 0; n < Group<L>::N; ++n) {
        sx.pack[n] = sx.pack[n] + e.a;
        sy.pack[n] = sy.pack[n] + e.b;
      }
    } else {
      Group<L> m = {};
      if constexpr (Modulated) {
        const Modulation& envelope = envelopes[e.envelope];
        double factors[L];
        for (std::size_t l = 0; l < L; ++l) {
          factors[l] = envelope.FactorWith(Vec2{px[l], py[l]},
                                           [rng, l] { return flow::AdvanceRandom(rng[l]); });
        }
        LoadGroup<L>(factors, m);
      }
#pragma GCC unroll 8
      for (std::size_t n = 0; n < Group<L>::N; ++n) {
        typename Group<L>::Pack vx, vy;
        Contribution<Kind, Modulated>(e, x.pack[n], y.pack[n], m.pack[n], vx, vy);
        sx.pack[n] = sx.pack[n] + vx;
        sy.pack[n] = sy.pack[n] + vy;
      }
    }
  }
}

template <std::size_t L>
void AddRunOf(const FieldKernel::Run& run, const Element* e, const Modulation* envelopes,
              const double* px, const double* py, const Group<L>& x, const Group<L>& y,
              Group<L>& sx, Group<L>& sy, uint32_t* rng) {
  const int32_t n = run.count;
  switch (run.kind * 2 + (run.modulated ? 1 : 0)) {
    case ELEMENT_UNIFORM_FLOW * 2:
      return AddRun<ELEMENT_UNIFORM_FLOW, false, L>(e, n, envelopes, px, py, x, y, sx, sy, rng);
    case ELEMENT_UNIFORM_FLOW * 2 + 1:
      return AddRun<ELEMENT_UNIFORM_FLOW, true, L>(e, n, envelopes, px, py, x, y, sx, sy, rng);
    case ELEMENT_SOURCE * 2:
      return AddRun<ELEMENT_SOURCE, false, L>(e, n, envelopes, px, py, x, y, sx, sy, rng);
    case ELEMENT_SOURCE * 2 + 1:
      return AddRun<ELEMENT_SOURCE, true, L>(e, n, envelopes, px, py, x, y, sx, sy, rng);
    case ELEMENT_DOUBLET * 2:
      return AddRun<ELEMENT_DOUBLET, false, L>(e, n, envelopes, px, py, x, y, sx, sy, rng);
    case ELEMENT_DOUBLET * 2 + 1:
      return AddRun<ELEMENT_DOUBLET, true, L>(e, n, envelopes, px, py, x, y, sx, sy, rng);
    case ELEMENT_VORTEX * 2:
      return AddRun<ELEMENT_VORTEX, false, L>(e, n, envelopes, px, py, x, y, sx, sy, rng);
    case ELEMENT_VORTEX * 2 + 1:
      return AddRun<ELEMENT_VORTEX, true, L>(e, n, envelopes, px, py, x, y, sx, sy, rng);
  }
}

// One list's x and y totals at the lanes' points.
template <std::size_t L>
void SumList(const FieldKernel& kernel, const FieldKernel::List& list, const double* px,
             const double* py, const Group<L>& x, const Group<L>& y, Group<L>& sx, Group<L>& sy,
             uint32_t* rng) {
  Splat<L>(list.startX, sx);
  Splat<L>(list.startY, sy);
  for (int32_t r = 0; r < list.runCount; ++r) {
    const FieldKernel::Run& run = kernel.Runs()[list.firstRun + r];
    AddRunOf<L>(run, kernel.Elements() + run.first, kernel.Envelopes(), px, py, x, y, sx, sy, rng);
  }
}

template <std::size_t L>
void LaneVelocities(const FieldKernel& kernel, const double* px, const double* py, double* u,
                    double* v, uint32_t* rng) {
  Group<L> x, y;
  LoadGroup<L>(px, x);
  LoadGroup<L>(py, y);
  Group<L> sx[4];
  Group<L> sy[4];
  for (int position : {3, 2, 4, 1}) {
    SumList<L>(kernel, kernel.ListAt(position), px, py, x, y, sx[position - 1], sy[position - 1],
               rng);
  }
  Group<L> tu, tv;
  for (std::size_t n = 0; n < Group<L>::N; ++n) {
    tu.pack[n] = -(((sx[2].pack[n] + sx[1].pack[n]) + sx[3].pack[n]) + sx[0].pack[n]);
    tv.pack[n] = -(((sy[3].pack[n] + sy[2].pack[n]) + sy[1].pack[n]) + sy[0].pack[n]);
  }
  StoreGroup<L>(tu, u);
  StoreGroup<L>(tv, v);
}
