#pragma once

// The lane loops of FieldKernel: the field at L points at once. Each lane path includes this
// file once inside its own namespace and target region (table/lane_path_body.h), so it must
// include nothing itself: table/lane_path.h brings everything it uses.
//
// LaneVelocities<L>: u[l], v[l] := the reversed velocity at (x[l], y[l]) for each lane l < L:
// the lists visited and totalled as flow/list_order.h says, each element by its kind's Formula,
// lane l's random draws from rng[l]. GroupVelocities<M>: the same from and to packs.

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

// The envelopes' factors for all lanes at once, term by term.
#include "table/lane_envelope.h"

// Adds one element's velocities at the lanes' points, with envelope factors m, to the totals.
template <class Kind, bool Modulated, std::size_t L>
[[gnu::always_inline]] inline void AddElement(const Element& e, const Group<L>& x,
                                              const Group<L>& y, const Group<L>& m, Group<L>& sx,
                                              Group<L>& sy) {
#pragma GCC unroll 8
  for (std::size_t n = 0; n < Group<L>::N; ++n) {
    typename Group<L>::Pack vx, vy;
    Kind::template Formula<Modulated>(e.constants, x.pack[n], y.pack[n], m.pack[n], vx, vy);
    sx.pack[n] = sx.pack[n] + vx;
    sy.pack[n] = sy.pack[n] + vy;
  }
}

// Adds a run of `count` elements of one kind to every lane's totals sx, sy, element by element.
// A modulated element's factors come from `factors`: the scalar glibc calls, once per lane,
// each lane with its own draws, made for a batch of elements at once.
template <class Kind, bool Modulated, std::size_t L>
void AddRun(const Element* elements, int32_t count, EnvelopeStream<L>& factors, const Group<L>& x,
            const Group<L>& y, Group<L>& sx, Group<L>& sy) {
  if constexpr (Modulated) {
    for (int32_t k = 0; k < count; ++k)
      AddElement<Kind, true, L>(elements[k], x, y, factors.Next(), sx, sy);
    return;
  }
  for (int32_t k = 0; k < count; ++k) {
    const Element& e = elements[k];
    if constexpr (std::is_same_v<Kind, UniformFlow>) {
      // The same at every point: the formula once, its values added to every lane.
      double vx, vy;
      Kind::template Formula<false>(e.constants, 0.0, 0.0, 1.0, vx, vy);
#pragma GCC unroll 8
      for (std::size_t n = 0; n < Group<L>::N; ++n) {
        sx.pack[n] = sx.pack[n] + vx;
        sy.pack[n] = sy.pack[n] + vy;
      }
    } else {
      const Group<L> m = {};
      AddElement<Kind, false, L>(e, x, y, m, sx, sy);
    }
  }
}

// Adds a run of elements of a kind the lanes have no compiled form for: each element through its
// own class, lane by lane, with the lane's own draws.
template <std::size_t L>
void AddRunByClass(const Element* elements, int32_t count, const double* px, const double* py,
                   Group<L>& sx, Group<L>& sy, flow::Random* rng) {
  for (int32_t k = 0; k < count; ++k) {
    double vx[L], vy[L];
    for (std::size_t l = 0; l < L; ++l) {
      const Vec2 v = elements[k].element->Velocity(Vec2{px[l], py[l]}, rng[l]);
      vx[l] = v.x;
      vy[l] = v.y;
    }
    Group<L> gx, gy;
    LoadGroup<L>(vx, gx);
    LoadGroup<L>(vy, gy);
    for (std::size_t n = 0; n < Group<L>::N; ++n) {
      sx.pack[n] = sx.pack[n] + gx.pack[n];
      sy.pack[n] = sy.pack[n] + gy.pack[n];
    }
  }
}

template <std::size_t L>
void AddRunOf(const FieldKernel::Run& run, const Element* e, EnvelopeStream<L>& factors,
              const Group<L>& x, const Group<L>& y, Group<L>& sx, Group<L>& sy,
              flow::Random* rng) {
  const int32_t n = run.count;
  const bool m = run.modulated;
  if (!run.byClass) {
    switch (run.kind) {
      case ElementKind::kUniformFlow:
        if (m) return AddRun<UniformFlow, true, L>(e, n, factors, x, y, sx, sy);
        return AddRun<UniformFlow, false, L>(e, n, factors, x, y, sx, sy);
      case ElementKind::kSource:
        if (m) return AddRun<Source, true, L>(e, n, factors, x, y, sx, sy);
        return AddRun<Source, false, L>(e, n, factors, x, y, sx, sy);
      case ElementKind::kDoublet:
        if (m) return AddRun<Doublet, true, L>(e, n, factors, x, y, sx, sy);
        return AddRun<Doublet, false, L>(e, n, factors, x, y, sx, sy);
      case ElementKind::kVortex:
        if (m) return AddRun<Vortex, true, L>(e, n, factors, x, y, sx, sy);
        return AddRun<Vortex, false, L>(e, n, factors, x, y, sx, sy);
    }
  }
  // The class's call takes the points as doubles, and the totals through copies, so that the
  // totals' own addresses stay here and they can live in registers.
  double px[L], py[L];
  StoreGroup<L>(x, px);
  StoreGroup<L>(y, py);
  Group<L> tx = sx, ty = sy;
  AddRunByClass<L>(e, n, px, py, tx, ty, rng);
  sx = tx;
  sy = ty;
}

// One list's x and y totals at the lanes' points.
template <std::size_t L>
void SumList(const FieldKernel& kernel, const FieldKernel::List& list, EnvelopeStream<L>& factors,
             const Group<L>& x, const Group<L>& y, Group<L>& sx, Group<L>& sy,
             flow::Random* rng) {
  Splat<L>(list.startX, sx);
  Splat<L>(list.startY, sy);
  for (int32_t r = 0; r < list.runCount; ++r) {
    const FieldKernel::Run& run = kernel.Runs()[list.firstRun + r];
    AddRunOf<L>(run, kernel.Elements() + run.first, factors, x, y, sx, sy, rng);
  }
}

// u, v := the reversed velocity at the points x, y of M lanes (lane l draws from rng[l]). The
// list loop is unrolled and each list sums into a value of its own, so that every total stays
// in registers from the list's start to the end.
template <std::size_t M>
void GroupVelocities(const FieldKernel& kernel, const Group<M>& x, const Group<M>& y,
                     Group<M>& u, Group<M>& v, flow::Random* rng) {
  Group<M> sx[4];
  Group<M> sy[4];
  EnvelopeStream<M> factors(kernel, x, y, rng);
#pragma GCC unroll 4
  for (int position : flow::kListVisitOrder) {
    Group<M> listX, listY;
    SumList<M>(kernel, kernel.ListAt(position), factors, x, y, listX, listY, rng);
    sx[position - 1] = listX;
    sy[position - 1] = listY;
  }
  for (std::size_t n = 0; n < Group<M>::N; ++n) {
    const typename Group<M>::Pack totalX[4] = {sx[0].pack[n], sx[1].pack[n], sx[2].pack[n],
                                               sx[3].pack[n]};
    const typename Group<M>::Pack totalY[4] = {sy[0].pack[n], sy[1].pack[n], sy[2].pack[n],
                                               sy[3].pack[n]};
    typename Group<M>::Pack tu, tv;
    flow::TotalOfListsX(totalX, tu);
    flow::TotalOfListsY(totalY, tv);
    u.pack[n] = -tu;
    v.pack[n] = -tv;
  }
}

template <std::size_t L>
void LaneVelocities(const FieldKernel& kernel, const double* px, const double* py, double* u,
                    double* v, flow::Random* rng) {
  Group<L> x, y, tu, tv;
  LoadGroup<L>(px, x);
  LoadGroup<L>(py, y);
  GroupVelocities<L>(kernel, x, y, tu, tv, rng);
  StoreGroup<L>(tu, u);
  StoreGroup<L>(tv, v);
}
