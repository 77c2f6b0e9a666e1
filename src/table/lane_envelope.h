#pragma once

// Part of the lane loops: included by table/field_kernel_lanes.h inside a lane path's namespace,
// after Group, so it includes nothing itself.
//
// EnvelopeFactors<L>: m[l] := envelope.Factor((x[l], y[l]), rng[l]) for each lane l < L, bit for
// bit, term by term for all lanes at once: only the terms that are on, the arithmetic around
// the library in packs, and the library's own scalar functions called lane after lane over
// arguments and results laid out in the lanes' order (no vector maths library: its results
// differ). Lane l draws once from rng[l] when the random term is on.

// The IEEE square root of every lane: the packed instruction, correctly rounded like the scalar
// one; a pack wider than four doubles as two halves.
template <class Pack>
[[gnu::always_inline]] inline void SquareRoot(const Pack& a, Pack& root) {
  if constexpr (sizeof(Pack) == sizeof(double)) {
    root = std::sqrt(a);
  } else if constexpr (sizeof(Pack) == 2 * sizeof(double)) {
    root = __builtin_ia32_sqrtpd(a);
  } else if constexpr (sizeof(Pack) == 4 * sizeof(double)) {
    root = __builtin_ia32_sqrtpd256(a);
  } else {
    using Half = typename PackOf<sizeof(Pack) / sizeof(double) / 2>::type;
    Half low, high;
    __builtin_memcpy(&low, &a, sizeof low);
    __builtin_memcpy(&high, reinterpret_cast<const char*>(&a) + sizeof low, sizeof high);
    SquareRoot(low, low);
    SquareRoot(high, high);
    __builtin_memcpy(&root, &low, sizeof low);
    __builtin_memcpy(reinterpret_cast<char*>(&root) + sizeof low, &high, sizeof high);
  }
}

// r: the distance of each lane of a pack from `centre`.
template <class Pack>
[[gnu::always_inline]] inline void Radius(const Vec2& centre, const Pack& x, const Pack& y,
                                          Pack& r) {
  Pack r2;
  Modulation::SquaredRadius(centre, x, y, r2);
  SquareRoot(r2, r);
}

// to[l] := lane l's argument(envelope, x, y, argument) for a term, pack by pack.
template <std::size_t L, class Argument>
[[gnu::always_inline]] inline void LaneArguments(const Modulation& envelope, const Group<L>& x,
                                                 const Group<L>& y, Argument argument, double* to) {
#pragma GCC unroll 8
  for (std::size_t n = 0; n < Group<L>::N; ++n) {
    typename Group<L>::Pack a;
    argument(envelope, x.pack[n], y.pack[n], a);
    __builtin_memcpy(to + n * Group<L>::W, &a, sizeof a);
  }
}

// The most envelopes evaluated in one pass.
inline constexpr int32_t kEnvelopeBatch = 8;

// One library term of the envelopes that have it on: the library's calls (call(envelope,
// argument)) over every lane of one envelope after another, in the lanes' order, while the
// packed arithmetic of the next envelope's arguments runs beside them; then each envelope's
// factors take on the results (take(envelope, results, m)).
template <std::size_t L, class On, class Argument, class Call, class Take>
[[gnu::always_inline]] inline void LibraryTerm(const Modulation* const* envelopes, int32_t count,
                                               const Group<L>& x, const Group<L>& y, Group<L>* m,
                                               On on, Argument argument, Call call, Take take) {
  int32_t which[kEnvelopeBatch];
  int32_t terms = 0;
  for (int32_t k = 0; k < count; ++k) {
    if (on(*envelopes[k])) which[terms++] = k;
  }
  if (terms == 0) return;
  double values[kEnvelopeBatch * L];
  LaneArguments<L>(*envelopes[which[0]], x, y, argument, values);
  for (int32_t t = 0; t < terms; ++t) {
    double* lanes = values + static_cast<std::size_t>(t) * L;
    if (t + 1 < terms) LaneArguments<L>(*envelopes[which[t + 1]], x, y, argument, lanes + L);
    const Modulation& envelope = *envelopes[which[t]];
#pragma GCC unroll 4
    for (std::size_t l = 0; l < L; ++l) lanes[l] = call(envelope, lanes[l]);
  }
  for (int32_t t = 0; t < terms; ++t)
    take(*envelopes[which[t]], values + static_cast<std::size_t>(t) * L, m[which[t]]);
}

// take(envelope, values, m) from a term's take for one pack, take(envelope, value, factor):
// each pack read straight from the lanes' values, as one load.
template <std::size_t L, class TakePack>
[[gnu::always_inline]] inline auto EachPack(TakePack take) {
  return [take](const Modulation& envelope, const double* values, Group<L>& factor) {
#pragma GCC unroll 8
    for (std::size_t n = 0; n < Group<L>::N; ++n) {
      typename Group<L>::Pack v;
      __builtin_memcpy(&v, values + n * Group<L>::W, sizeof v);
      take(envelope, v, factor.pack[n]);
    }
  };
}

// m[k] := the factor of envelopes[k] for every lane, k < count <= kEnvelopeBatch.
template <std::size_t L>
void EnvelopeFactors(const Modulation* const* envelopes, int32_t count, const Group<L>& x,
                     const Group<L>& y, flow::Random* rng, Group<L>* m) {
  constexpr std::size_t N = Group<L>::N;
  for (int32_t k = 0; k < count; ++k) Splat<L>(1.0, m[k]);
  const auto radius = [](const Vec2 Modulation::*centre) {
    return [centre](const Modulation& e, const auto& px, const auto& py, auto& r) {
      Radius(e.*centre, px, py, r);
    };
  };
  LibraryTerm<L>(
      envelopes, count, x, y, m, [](const Modulation& e) { return e.useCosine != 0; },
      [](const Modulation& e, const auto& px, const auto& py, auto& a) {
        Radius(e.cosineCentre, px, py, a);
        e.CosineArgument(a, a);
      },
      [](const Modulation&, double a) { return std::cos(a); },
      EachPack<L>([](const Modulation& e, const auto& v, auto& f) { e.TakeCosine(v, f); }));
  LibraryTerm<L>(
      envelopes, count, x, y, m, [](const Modulation& e) { return e.useLog != 0; },
      radius(&Modulation::logCentre), [](const Modulation&, double r) { return std::log(r); },
      EachPack<L>([](const Modulation& e, const auto& v, auto& f) { e.TakeLog(v, f); }));
  LibraryTerm<L>(
      envelopes, count, x, y, m, [](const Modulation& e) { return e.useExp != 0; },
      radius(&Modulation::expCentre), [](const Modulation&, double r) { return std::exp(r); },
      EachPack<L>([](const Modulation& e, const auto& v, auto& f) { e.TakeExp(v, f); }));
  for (int32_t k = 0; k < count; ++k) {
    if (envelopes[k]->useLinear == 0) continue;
    for (std::size_t n = 0; n < N; ++n) {
      typename Group<L>::Pack r;
      Radius(envelopes[k]->linearCentre, x.pack[n], y.pack[n], r);
      envelopes[k]->TakeLinear(r, m[k].pack[n]);
    }
  }
  LibraryTerm<L>(
      envelopes, count, x, y, m, [](const Modulation& e) { return e.usePower != 0; },
      radius(&Modulation::powerCentre),
      [](const Modulation& e, double r) { return std::pow(r, e.powerExponent); },
      EachPack<L>([](const Modulation& e, const auto& v, auto& f) { e.TakePower(v, f); }));
  // Lane l's draws in the envelopes' order, as one lane evaluating them one by one makes them.
  for (int32_t k = 0; k < count; ++k) {
    if (envelopes[k]->useRandom == 0) continue;
    double draws[L];
    for (std::size_t l = 0; l < L; ++l) draws[l] = static_cast<double>(rng[l].Next());
    EachPack<L>([](const Modulation& e, const auto& v, auto& f) { e.TakeRandom(v, f); })(
        *envelopes[k], draws, m[k]);
  }
}
