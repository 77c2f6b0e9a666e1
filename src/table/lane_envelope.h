#pragma once

// Part of the lane loops: included by table/field_kernel_lanes.h inside a lane path's namespace,
// after Group, so it includes nothing itself.
//
// EnvelopeFactors<L>: m[l] := envelope.Factor((x[l], y[l]), rng[l]) for each lane l < L and each
// envelope of a batch, bit for bit, term by term for all lanes and envelopes at once: only the
// terms that are on, the arithmetic around the library in packs, and the library's own scalar
// functions called lane after lane over arguments and results laid out in the lanes' order (no
// vector maths library: its results differ). Lane l draws once from rng[l] for each envelope
// with the random term on. EnvelopeStream<L> hands them out element by element.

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

// One library term of a batch's envelopes that have it on (which[0] to which[terms - 1], as
// indices from `envelopes`): the library's calls (call(envelope, argument)) over every lane of
// one envelope after another, in the lanes' order, while the packed arithmetic of the next
// envelope's arguments runs beside them; then each envelope's factors take on the results
// (take(envelope, results, m)).
template <std::size_t L, class Argument, class Call, class Take>
[[gnu::always_inline]] inline void LibraryTerm(const Modulation* envelopes, const int32_t* which,
                                               int32_t terms, const Group<L>& x,
                                               const Group<L>& y, Group<L>* m, Argument argument,
                                               Call call, Take take) {
  if (terms == 0) return;
  double values[FieldKernel::kEnvelopeBatch * L];
  LaneArguments<L>(envelopes[which[0]], x, y, argument, values);
  for (int32_t t = 0; t < terms; ++t) {
    double* lanes = values + static_cast<std::size_t>(t) * L;
    if (t + 1 < terms) LaneArguments<L>(envelopes[which[t + 1]], x, y, argument, lanes + L);
    const Modulation& envelope = envelopes[which[t]];
#pragma GCC unroll 4
    for (std::size_t l = 0; l < L; ++l) lanes[l] = call(envelope, lanes[l]);
  }
  for (int32_t t = 0; t < terms; ++t)
    take(envelopes[which[t]], values + static_cast<std::size_t>(t) * L, m[which[t]]);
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

// m[k] := the factor of the batch's envelope k for every lane, k < batch.count.
template <std::size_t L>
void EnvelopeFactors(const FieldKernel& kernel, const FieldKernel::EnvelopeBatch& batch,
                     const Group<L>& x, const Group<L>& y, flow::Random* rng, Group<L>* m) {
  using Kernel = FieldKernel;
  constexpr std::size_t N = Group<L>::N;
  const Modulation* envelopes = kernel.Envelopes() + batch.first;
  const auto on = [&batch, &kernel](Kernel::Term term) {
    return kernel.TermIndices() + batch.termStart[term];
  };
  const auto count = [&batch](Kernel::Term term) {
    return batch.termStart[term + 1] - batch.termStart[term];
  };
  for (int32_t k = 0; k < batch.count; ++k) Splat<L>(1.0, m[k]);
  const auto radius = [](const Vec2 Modulation::*centre) {
    return [centre](const Modulation& e, const auto& px, const auto& py, auto& r) {
      Radius(e.*centre, px, py, r);
    };
  };
  LibraryTerm<L>(
      envelopes, on(Kernel::kCosine), count(Kernel::kCosine), x, y, m,
      [](const Modulation& e, const auto& px, const auto& py, auto& a) {
        Radius(e.cosineCentre, px, py, a);
        e.CosineArgument(a, a);
      },
      [](const Modulation&, double a) { return std::cos(a); },
      EachPack<L>([](const Modulation& e, const auto& v, auto& f) { e.TakeCosine(v, f); }));
  LibraryTerm<L>(
      envelopes, on(Kernel::kLog), count(Kernel::kLog), x, y, m, radius(&Modulation::logCentre),
      [](const Modulation&, double r) { return std::log(r); },
      EachPack<L>([](const Modulation& e, const auto& v, auto& f) { e.TakeLog(v, f); }));
  LibraryTerm<L>(
      envelopes, on(Kernel::kExp), count(Kernel::kExp), x, y, m, radius(&Modulation::expCentre),
      [](const Modulation&, double r) { return std::exp(r); },
      EachPack<L>([](const Modulation& e, const auto& v, auto& f) { e.TakeExp(v, f); }));
  const int32_t* linear = on(Kernel::kLinear);
  for (int32_t t = 0; t < count(Kernel::kLinear); ++t) {
    const Modulation& e = envelopes[linear[t]];
    for (std::size_t n = 0; n < N; ++n) {
      typename Group<L>::Pack r;
      Radius(e.linearCentre, x.pack[n], y.pack[n], r);
      e.TakeLinear(r, m[linear[t]].pack[n]);
    }
  }
  LibraryTerm<L>(
      envelopes, on(Kernel::kPower), count(Kernel::kPower), x, y, m,
      radius(&Modulation::powerCentre),
      [](const Modulation& e, double r) { return std::pow(r, e.powerExponent); },
      EachPack<L>([](const Modulation& e, const auto& v, auto& f) { e.TakePower(v, f); }));
  // Lane l's draws in the envelopes' order, as one lane evaluating them one by one makes them.
  const int32_t* random = on(Kernel::kRandom);
  for (int32_t t = 0; t < count(Kernel::kRandom); ++t) {
    double draws[L];
    for (std::size_t l = 0; l < L; ++l) draws[l] = static_cast<double>(rng[l].Next());
    EachPack<L>([](const Modulation& e, const auto& v, auto& f) { e.TakeRandom(v, f); })(
        envelopes[random[t]], draws, m[random[t]]);
  }
}

// The envelope factors of one evaluation at the lanes' points, element after element in visit
// order: each batch's factors made when its first element asks for one.
template <std::size_t L>
class EnvelopeStream {
 public:
  EnvelopeStream(const FieldKernel& kernel, const Group<L>& x, const Group<L>& y,
                 flow::Random* rng)
      : kernel_(kernel), x_(x), y_(y), rng_(rng), next_(kernel.Batches()) {}

  // The next modulated element's factors.
  [[gnu::always_inline]] inline const Group<L>& Next() {
    if (used_ == made_) [[unlikely]] Make();
    return m_[used_++];
  }

 private:
  void Make() {
    const FieldKernel::EnvelopeBatch& batch = *next_++;
    EnvelopeFactors<L>(kernel_, batch, x_, y_, rng_, m_);
    used_ = 0;
    made_ = batch.count;
  }

  const FieldKernel& kernel_;
  const Group<L>& x_;
  const Group<L>& y_;
  flow::Random* rng_;
  const FieldKernel::EnvelopeBatch* next_;
  int32_t used_ = 0;
  int32_t made_ = 0;
  Group<L> m_[FieldKernel::kEnvelopeBatch];
};
