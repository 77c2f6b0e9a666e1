#pragma once

// Part of the lane loops: included by table/lane_path_body.h inside a lane path's namespace,
// after table/field_kernel_lanes.h, so it includes nothing itself.

// Lane i of a pack: a pack of one lane is a double.
template <class Pack>
[[gnu::always_inline]] inline double LaneOf(const Pack& pack, std::size_t i) {
  if constexpr (std::is_same_v<Pack, double>) {
    return pack;
  } else {
    return pack[i];
  }
}

template <class Pack>
[[gnu::always_inline]] inline void SetLane(Pack& pack, std::size_t i, double value) {
  if constexpr (std::is_same_v<Pack, double>) {
    pack = value;
  } else {
    pack[i] = value;
  }
}

// One state variable of L lanes as H groups of M lanes (the passes of a sweep), each of P packs;
// pack n is pack n % P of group n / P.
template <std::size_t M, std::size_t H>
struct PassPacks {
  using Pack = typename Group<M>::Pack;
  static constexpr std::size_t P = Group<M>::N;

  Pack& operator[](std::size_t n) { return group[n / P].pack[n % P]; }
  const Pack& operator[](std::size_t n) const { return group[n / P].pack[n % P]; }

  Group<M> group[H] = {};
};

// The stage sweeps of the Runge-Kutta family and the Euler, midpoint and RK4 steps, run on L
// cells at once over the flat kernel. Each lane goes through exactly the arithmetic of the
// integrator classes for its own cell, the same update formulas (integrate/runge_kutta_stages.h):
// a sweep evaluates the field at the lanes' current points and moves each coordinate on at once,
// the stage updates are the same incremental forms, and every lane has its own step h.
//
// The state is held as register-wide packs, and a sweep goes in passes of kPassPacks packs
// each (the lane path's choice: as many as its registers hold in flight): the field at a pass's
// points, then the stage update of its packs, then the next pass. So the stage update is fused
// with the evaluation it needs, and while the divider still works on one pass, the next pass,
// which does not depend on it, can start.
template <std::size_t L>
class LaneStages {
 public:
  static constexpr std::size_t W = Group<L>::W;
  static constexpr std::size_t N = Group<L>::N;
  // The lanes and packs of one pass.
  static constexpr std::size_t M = kPassPacks * W < L ? kPassPacks * W : L;
  static constexpr std::size_t P = M / W;
  static constexpr std::size_t H = N / P;
  using Pack = typename Group<L>::Pack;
  using State = PassPacks<M, H>;

  // rng: L generator states, one per lane (see FieldKernel::Velocities).
  LaneStages(const FieldKernel& kernel, flow::Random* rng) : kernel_(kernel), rng_(rng) {}

  // For each pass in turn: u, v := the field at its packs' points, then update(n, u, v) for
  // each of its packs n. A pass's update waits until the next pass's evaluation has been
  // issued, so that the update does not hold up the processor while the divider finishes the
  // pass's last divisions.
  template <class Update>
  [[gnu::always_inline]] inline void Sweep(const Update& update) {
    Group<M> u[2], v[2];
    for (std::size_t g = 0; g < H; ++g) {
      GroupVelocities<M>(kernel_, x.group[g], y.group[g], u[g % 2], v[g % 2], rng_ + g * M);
      if (g > 0) UpdatePass(update, g - 1, u[(g - 1) % 2], v[(g - 1) % 2]);
    }
    UpdatePass(update, H - 1, u[(H - 1) % 2], v[(H - 1) % 2]);
  }

  void Stage1() {
    Sweep([this](std::size_t n, const Pack& u, const Pack& v) { Stage1Of(n, u, v); });
  }
  void Stage2() {
    Sweep([this](std::size_t n, const Pack& u, const Pack& v) { Stage2Of(n, u, v); });
  }
  void Stage3() {
    Sweep([this](std::size_t n, const Pack& u, const Pack& v) {
      rk::Stage3Update(x[n], k3x[n], k2x[n], u, h[n]);
      rk::Stage3Update(y[n], k3y[n], k2y[n], v, h[n]);
    });
  }
  void Stage4() {
    Sweep([this](std::size_t n, const Pack& u, const Pack& v) { Stage4Of(n, u, v); });
  }

  void EulerStep() {
    Sweep([this](std::size_t n, const Pack& u, const Pack& v) {
      rk::EulerUpdate(x[n], u, h[n]);
      rk::EulerUpdate(y[n], v, h[n]);
    });
  }
  // Stage1, Stage2, back to the start, then the midpoint result.
  void MidpointStep() {
    Stage1();
    Sweep([this](std::size_t n, const Pack& u, const Pack& v) {
      Stage2Of(n, u, v);
      rk::RestoreAfterStage2(x[n], k2x[n]);
      rk::RestoreAfterStage2(y[n], k2y[n]);
      rk::MidpointFinish(x[n], k2x[n]);
      rk::MidpointFinish(y[n], k2y[n]);
    });
  }
  // The four stages, then the RK4 result.
  void Rk4Step() {
    Stage1();
    Stage2();
    Stage3();
    Sweep([this](std::size_t n, const Pack& u, const Pack& v) {
      Stage4Of(n, u, v);
      rk::Rk4Finish(x[n], k1x[n], k2x[n], k3x[n], k4x[n]);
      rk::Rk4Finish(y[n], k1y[n], k2y[n], k3y[n], k4y[n]);
    });
  }

  // Every lane's step := value (value - (+0.0) is value itself, a negative zero included).
  void SetStep(double value) {
    for (std::size_t n = 0; n < N; ++n) h[n] = value - Pack{};
  }

  // Lane l's value in one of the states below (or an array of N packs).
  template <class Packs>
  static double Get(const Packs& state, std::size_t l) {
    return LaneOf(state[l / W], l % W);
  }
  template <class Packs>
  static void Set(Packs& state, std::size_t l, double value) {
    SetLane(state[l / W], l % W, value);
  }

  // Pack n holds lanes n W to n W + W - 1.
  State x;
  State y;
  State h;
  State k1x, k1y;
  State k2x, k2y;
  State k3x, k3y;
  State k4x, k4y;

 private:
  template <class Update>
  [[gnu::always_inline]] inline void UpdatePass(const Update& update, std::size_t g,
                                                const Group<M>& u, const Group<M>& v) {
#pragma GCC unroll 8
    for (std::size_t p = 0; p < P; ++p) update(g * P + p, u.pack[p], v.pack[p]);
  }

  void Stage1Of(std::size_t n, const Pack& u, const Pack& v) {
    rk::Stage1Update(x[n], k1x[n], u, h[n]);
    rk::Stage1Update(y[n], k1y[n], v, h[n]);
  }
  void Stage2Of(std::size_t n, const Pack& u, const Pack& v) {
    rk::Stage2Update(x[n], k2x[n], k1x[n], u, h[n]);
    rk::Stage2Update(y[n], k2y[n], k1y[n], v, h[n]);
  }

  void Stage4Of(std::size_t n, const Pack& u, const Pack& v) {
    rk::Stage4Update(x[n], k4x[n], k3x[n], u, h[n]);
    rk::Stage4Update(y[n], k4y[n], k3y[n], v, h[n]);
  }

  const FieldKernel& kernel_;
  flow::Random* rng_;
};
