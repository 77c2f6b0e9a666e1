// A second, deliberately naive computation of a translation table, written straight from the
// description of the flow field, the integrators and the cell loop. Every product and sum keeps
// the grouping of the description, so its tables must equal the program's byte for byte.

#include "support/reference_table.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr double kOneOver2Pi = 0.1591549430918955;
constexpr double kOneOverPi = 0.318309886183791;
constexpr double kOneOver4Pi = 0.07957747154594776;
constexpr double kOneOver32767 = 3.051850947599719e-05;

// Modulation block entries in file order.
enum Block {
  // Indices into Element::block; entries between them are not read by this computation.
  kCosineOffset = 1,
  kCosineAmplitude = 2,
  kCosineFrequency = 3,
  kLogScale = 7,
  kExpOffset = 10,
  kExpScale = 11,
  kLinearOffset = 15,
  kLinearScale = 16,
  kPowerOffset = 20,
  kPowerScale = 21,
  kPowerExponent = 22,
  kRandomOffset = 26,
  kRandomScale = 27,
};

// The classic 32-bit linear congruential generator.
struct Generator {
  uint32_t state;
  double Draw() {
    // Unsigned arithmetic wraps at 32 bits, and a draw is 15 bits of the new state, 0 to 32767.
    // From state 1 the new state is 2745024 and the draw is 41.
    state = state * 214013u + 2531011u;
    return static_cast<double>((state >> 16) & 0x7FFFu);
  }
};

// One element after loading: record fields, derived constants and the velocity cache.
struct Element {
  int32_t kind = 0;
  double x0 = 0, y0 = 0, strength = 0;
  bool modulated = false;
  std::array<int32_t, 6> use{};
  std::array<double, 28> block{};
  double sinAngle = 0, cosAngle = 0, strengthCos = 0, strengthSin = 0;
  double a = 0, b = 0;  // source: s/2pi; doublet: s/pi, s/2pi; vortex: s/2pi, s/4pi
  // Left by ElementVelocityX for ElementCachedVelocityY: the factor shared by both components and
  // the point where it was computed.
  double factor = 0, px = 0, py = 0;
};

// Kinds 0 to 3 are uniform stream, source, doublet and vortex. The constants are worked out once
// here because their rounding is part of the result.
Element MakeElement(int32_t kind, const ElementRecipe& e) {
  Element el;
  el.kind = kind;
  el.x0 = e.x;
  el.y0 = e.y;
  el.strength = e.strength;
  el.modulated = e.modulated != 0;
  el.use = e.flags;
  el.block = e.block;
  if (kind == 0) {
    el.sinAngle = std::sin(e.angle);
    el.cosAngle = std::cos(e.angle);
    el.strengthSin = el.strength * el.sinAngle;
    el.strengthCos = el.strength * el.cosAngle;
  } else if (kind == 1) {
    el.a = el.strength * kOneOver2Pi;
  } else if (kind == 2) {
    el.a = el.strength * kOneOverPi;
    el.b = el.strength * kOneOver2Pi;
  } else {
    el.a = el.strength * kOneOver2Pi;
    el.b = el.strength * kOneOver4Pi;
  }
  return el;
}

// The envelope at (x, y); every term is centred on the element itself.
double Envelope(const Element& el, double x, double y, Generator& random) {
  const double dx = x - el.x0;
  const double dy = y - el.y0;
  const double r = std::sqrt(dy * dy + dx * dx);
  const std::array<double, 28>& p = el.block;
  double m = 1.0;
  // The cosine term replaces the initial 1, while each later term multiplies what has been
  // gathered so far. With no term in use the envelope is 1.
  if (el.use[0] != 0)
    m = (std::cos(r * p[kCosineFrequency]) + 1.0) * p[kCosineAmplitude] + p[kCosineOffset];
  // At the element's own centre r is 0 and the logarithm is minus infinity; nothing here guards
  // against it.
  if (el.use[1] != 0) m = (std::log(r) * p[kLogScale]) * m;
  if (el.use[2] != 0) m = (std::exp(r) * p[kExpScale] + p[kExpOffset]) * m;
  if (el.use[3] != 0) m = (r * p[kLinearScale] + p[kLinearOffset]) * m;
  if (el.use[4] != 0) m = (std::pow(r, p[kPowerExponent]) * p[kPowerScale] + p[kPowerOffset]) * m;
  // The generator advances only when this term is in use, so the number and order of envelope
  // calls decide every later random value.
  if (el.use[5] != 0)
    m = ((random.Draw() * kOneOver32767) * p[kRandomScale] + p[kRandomOffset]) * m;
  return m;
}

// Computes the x component and caches what the y component needs. The envelope is evaluated here
// alone, so both components share one random draw.
double ElementVelocityX(Element& el, double x, double y, Generator& random) {
  const double m = el.modulated ? Envelope(el, x, y, random) : 1.0;
  if (el.kind == 0) {
    if (!el.modulated) return el.strengthCos;
    el.factor = m;
    return el.strengthCos * m;
  }
  el.px = x;
  el.py = y;
  const double dx = x - el.x0;
  const double dy = y - el.y0;
  // At the centre of a source, doublet or vortex this is 0, and the divisions below then give
  // infinities or NaN, which CellCoordinate finally turns into 0.
  const double r2 = dy * dy + dx * dx;
  if (el.kind == 1) {
    el.factor = el.modulated ? (m * el.a) / r2 : el.a / r2;
    return dx * el.factor;
  }
  if (el.kind == 3) {
    el.factor = el.modulated ? (m * el.a) / r2 : el.a / r2;
    return dy * el.factor;
  }
  const double r4 = (dy * dy + dx * dx) * r2;
  // The cached factor has two meanings for a doublet: m / r^4 to multiply by when modulated, plain
  // r^4 to divide by otherwise. ElementCachedVelocityY makes the same distinction.
  if (el.modulated) {
    el.factor = m / r4;
    return ((dy * dy - dx * dx) * el.b) * el.factor;
  }
  el.factor = r4;
  return ((dy * dy - dx * dx) * el.b) / el.factor;
}

// Uses the cached point, not the current one, because the integrators have already moved x by the
// time they ask for the y derivative. It draws no random number.
double ElementCachedVelocityY(const Element& el) {
  const double cdx = el.px - el.x0;
  const double cdy = el.py - el.y0;
  switch (el.kind) {
    case 0:
      return el.modulated ? el.factor * el.strengthSin : el.strengthSin;
    case 1:
      return cdy * el.factor;
    case 2:
      return el.modulated ? -(((cdx * cdy) * el.factor) * el.a)
                          : -(((cdx * cdy) * el.a) / el.factor);
    default:
      return -(cdx * el.factor);
  }
}

// The state point moving through the reversed field of the four element lists.
struct Field {
  // Positions count from 1, so position 1 is lists[0].
  std::array<std::vector<Element>, 4> lists;
  Generator random{1};
  double x = 0, y = 0;

  double ListX(std::size_t position) {
    double sum = 0.0;
    for (Element& el : lists[position - 1]) sum = sum + ElementVelocityX(el, x, y, random);
    return sum;
  }
  double ListY(std::size_t position) {
    double sum = 0.0;
    for (const Element& el : lists[position - 1]) sum = sum + ElementCachedVelocityY(el);
    return sum;
  }
  // Derivative of variable 0 (x) or 1 (y); x must be asked first at every state.
  double Derivative(int i) {
    if (i == 0) {
      // Separate statements fix the order 3, 2, 4, 1, which C++ would not do for the operands of
      // one sum. The order decides which element gets which random draw, and the grouping of the
      // sum decides its rounding.
      double l3 = ListX(3);
      double l2 = ListX(2);
      double l4 = ListX(4);
      double l1 = ListX(1);
      return -(((l3 + l2) + l4) + l1);
    }
    // The y sum has its own order, 4, 3, 2, 1. No draws happen here, but the grouping still
    // affects the last bits.
    double l4 = ListY(4);
    double l3 = ListY(3);
    double l2 = ListY(2);
    double l1 = ListY(1);
    return -(((l4 + l3) + l2) + l1);
  }
  double& Var(int i) { return i == 0 ? x : y; }
};

// The four integrators over the field's two variables, selected by kind.
class Stepper {
 public:
  Stepper(Field& field, int32_t kind) : f_(field), kind_(kind) {}

  double h = 0.0;
  double tolerance = 1e-6;
  double scale[2] = {1.0, 1.0};

  void Step() {
    if (kind_ == 0) {
      // x moves before the y derivative is asked for, yet that derivative still belongs to the old
      // point thanks to the cache. Swapping the two variables would use stale values.
      for (int i = 0; i < 2; ++i) f_.Var(i) = f_.Var(i) + f_.Derivative(i) * h;
    } else if (kind_ == 1) {
      MidpointStep();
    } else if (kind_ == 2) {
      Rk4Step();
    } else {
      AdaptiveStep();
    }
  }

 private:
  // The stages move the variables in place instead of keeping the start value. From 10 with k1 =
  // 2, k2 = 4, k3 = 6 the variable goes to 11, 12, 16 and back to 10, which is start + k1/2, start
  // + k2/2, start + k3, start.
  void S1() {
    for (int i = 0; i < 2; ++i) {
      k1_[i] = f_.Derivative(i) * h;
      f_.Var(i) = f_.Var(i) + 0.5 * k1_[i];
    }
  }
  void S2() {
    for (int i = 0; i < 2; ++i) {
      k2_[i] = f_.Derivative(i) * h;
      f_.Var(i) = f_.Var(i) + 0.5 * (k2_[i] - k1_[i]);
    }
  }
  void S3() {
    for (int i = 0; i < 2; ++i) {
      k3_[i] = f_.Derivative(i) * h;
      f_.Var(i) = f_.Var(i) + (k3_[i] - 0.5 * k2_[i]);
    }
  }
  void S4() {
    for (int i = 0; i < 2; ++i) {
      k4_[i] = f_.Derivative(i) * h;
      f_.Var(i) = f_.Var(i) - k3_[i];
    }
  }
  void MidpointStep() {
    S1();
    S2();
    // Going back to the start and then adding all of k2 are two separate roundings; adding half of
    // k2 at once could differ in the last bit.
    for (int i = 0; i < 2; ++i) f_.Var(i) = f_.Var(i) - 0.5 * k2_[i];
    for (int i = 0; i < 2; ++i) f_.Var(i) = f_.Var(i) + k2_[i];
  }
  void Rk4Step() {
    S1();
    S2();
    S3();
    S4();
    const double w6 = 1.0 / 6.0;
    const double w3 = 1.0 / 3.0;
    for (int i = 0; i < 2; ++i)
      f_.Var(i) = f_.Var(i) + ((k1_[i] + k4_[i]) * w6 + (k2_[i] + k3_[i]) * w3);
  }
  // The first stage of an adaptive pass: 0 halves h and saves the start, 1 is the plain
  // first stage, 2 reuses the saved derivatives with the full step.
  void AdaptiveFirstStage(int pass) {
    if (pass == 1) {
      S1();
      return;
    }
    if (pass == 0) {
      h = h * 0.5;
      for (int i = 0; i < 2; ++i) {
        saved_[i] = f_.Var(i);
        // Saved without the step size, so that pass 2 can scale the same derivatives by the full
        // step.
        savedF_[i] = f_.Derivative(i);
      }
    }
    for (int i = 0; i < 2; ++i) {
      k1_[i] = savedF_[i] * h;
      f_.Var(i) = f_.Var(i) + 0.5 * k1_[i];
    }
  }
  void AdaptivePass(int pass) {
    AdaptiveFirstStage(pass);
    S2();
    S3();
    S4();
    Rk4Step();
  }
  // Step doubling: two passes of half the step are compared with one full pass from the same
  // start. Too large an error restores the start and tries again with a smaller step; otherwise h
  // is set for the next call.
  void AdaptiveStep() {
    // About 0.0185, the error at which 0.9 * errmax^-0.2 equals 2. Below it the growth is held at
    // doubling.
    const double growthThreshold = std::pow(2.0 / 0.9, -5.0);
    for (;;) {
      AdaptivePass(0);
      AdaptivePass(1);
      for (int i = 0; i < 2; ++i) {
        half_[i] = f_.Var(i);
        f_.Var(i) = saved_[i];
      }
      h = h + h;
      AdaptivePass(2);
      double errmax = 0.0;
      for (int i = 0; i < 2; ++i) {
        // The variable now holds the difference between the two results, which the last line of
        // the step uses again.
        f_.Var(i) = half_[i] - f_.Var(i);
        double e = std::fabs(f_.Var(i) / scale[i]);
        // Written as a negation so that a NaN error replaces the maximum. If errmax ends as NaN,
        // both comparisons below are false: the step is accepted and h doubles, instead of the
        // loop going round forever.
        if (!(errmax > e)) errmax = e;
      }
      errmax = errmax / tolerance;
      if (errmax > 1.0) {
        for (int i = 0; i < 2; ++i) f_.Var(i) = saved_[i];
        // An error 16 times the tolerance gives 0.5 * 0.9, so the next full step is 0.45 of this
        // one.
        h = (std::pow(errmax, -0.25) * 0.9) * h;
        continue;
      }
      h = errmax > growthThreshold ? (std::pow(errmax, -0.2) * 0.9) * h : h + h;
      break;
    }
    // Adds a fifteenth of the difference to the half-step result to cancel the leading error term:
    // 1.0 against 0.85 gives 1.01.
    for (int i = 0; i < 2; ++i) f_.Var(i) = f_.Var(i) * (1.0 / 15.0) + half_[i];
  }

  Field& f_;
  int32_t kind_;
  double k1_[2] = {}, k2_[2] = {}, k3_[2] = {}, k4_[2] = {};
  double saved_[2] = {}, savedF_[2] = {}, half_[2] = {};
};

// Truncates toward zero and keeps the low 32 bits, by floating-point remainder; 0 for NaN,
// infinities and values beyond the signed 64-bit range.
int64_t CellCoordinate(double q) {
  const double two63 = 9223372036854775808.0;
  const double two32 = 4294967296.0;
  if (std::isnan(q) || q >= two63 || q < -two63) return 0;
  // Truncation makes -0.5 cell 0, so a point less than one cell before the edge still counts as
  // inside. The wrap to 32 bits turns 4294967295 into -1.
  double low = std::fmod(std::trunc(q), two32);
  if (low < 0) low += two32;
  if (low >= two32 / 2) low -= two32;
  return static_cast<int64_t>(low);
}

struct Grid {
  int64_t w, h, cellBytes;
};

Grid GridOf(const TableRun& run) {
  if (run.format == 0) return {320, 204, 2};
  if (run.format == 2) return {640, 480, 4};
  const int64_t cells = int64_t{run.tableWidth} * run.tableHeight;
  // The count of cells decides, not the highest index: 256 x 256 is 65536 cells and takes 4 bytes,
  // though its last index would fit in 2. Widening first keeps the product from overflowing 32
  // bits.
  return {run.tableWidth, run.tableHeight, cells <= 65535 ? 2 : 4};
}

// Applies the out-of-bounds mode to the end cell (c, r) of cell (i, j).
void MapOutside(const TableRun& run, const Grid& g, int64_t i, int64_t j, int64_t& c, int64_t& r) {
  // Taken before c or r changes, and true if either is out, so modes 2 and 3 replace both
  // together.
  const bool outside = c < 0 || c >= g.w || r < 0 || r >= g.h;
  if (run.outOfBounds == 0) {
    // The second remainder is needed because % keeps the sign: with width 320, -1 becomes 319 and
    // 320 becomes 0.
    c = ((c % g.w) + g.w) % g.w;
    r = ((r % g.h) + g.h) % g.h;
  } else if (run.outOfBounds == 1) {
    c = c < 0 ? 0 : (c >= g.w ? g.w - 1 : c);
    r = r < 0 ? 0 : (r >= g.h ? g.h - 1 : r);
  } else if (run.outOfBounds == 2 && outside) {
    c = i;
    r = j;
  } else if (run.outOfBounds == 3 && outside) {
    c = run.mapX;
    r = run.mapY;
  }
}

// Lowest byte first, whatever the host's byte order: 0x1234 in 2 bytes is 34 12.
void Append(std::string& out, uint64_t value, int64_t bytes) {
  for (int64_t b = 0; b < bytes; ++b) out.push_back(static_cast<char>((value >> (8 * b)) & 0xFF));
}

// The header is 48 bytes: 4 of magic, 40 of name cut or padded with zeros, and 2 each for width
// and height. A name of 40 characters or more has no terminating zero.
void AppendHeader(std::string& out, const TableRun& run, const Grid& g) {
  out += "HDKB";
  std::string name = run.tableName.substr(0, 40);
  name.resize(40, '\0');
  out += name;
  Append(out, static_cast<uint64_t>(g.w), 2);
  Append(out, static_cast<uint64_t>(g.h), 2);
}

}  // namespace

ReferenceTable ComputeReferenceTable(const EffectRecipe& recipe, const TableRun& run,
                                     uint32_t randomState) {
  Field field;
  field.random.state = randomState;
  for (std::size_t l = 0; l < 4; ++l) {
    for (const ElementRecipe& e : recipe.lists[l])
      field.lists[l].push_back(MakeElement(recipe.listKinds[l], e));
  }
  const double minX = recipe.domain[0], maxX = recipe.domain[1];
  const double minY = recipe.domain[2], maxY = recipe.domain[3];
  Stepper stepper(field, recipe.accuracy);
  stepper.h = recipe.timeStep;
  if (recipe.accuracy == 3) {
    // Dividing by the domain's extent makes the tolerance a fraction of the domain in each
    // direction.
    stepper.tolerance = recipe.tolerance;
    stepper.scale[0] = maxX - minX;
    stepper.scale[1] = maxY - minY;
  }

  const Grid g = GridOf(run);
  std::string out;
  if (run.format == 1) AppendHeader(out, run, g);
  // One call more than the step count: 8 steps make 9 calls, and zero or a negative count makes 1.
  const int32_t calls = recipe.steps > 0 ? recipe.steps + 1 : 1;
  const double dx = (maxX - minX) / static_cast<double>(g.w);
  const double dy = (maxY - minY) / static_cast<double>(g.h);
  // Rows run from the top of the domain down, so y falls while j grows.
  double y = maxY;
  for (int64_t j = 0; j < g.h; ++j) {
    double x = minX;
    for (int64_t i = 0; i < g.w; ++i) {
      field.x = x;
      field.y = y;
      // The adaptive integrator changes h as it goes; without this reset a cell would inherit the
      // step of the cell before it. The random state, in contrast, does carry on from cell to
      // cell.
      if (recipe.accuracy == 3) stepper.h = recipe.timeStep;
      for (int32_t s = 0; s < calls; ++s) stepper.Step();
      int64_t c = CellCoordinate((field.x - minX) / dx);
      int64_t r = CellCoordinate((maxY - field.y) / dy);
      MapOutside(run, g, i, j, c, r);
      int64_t value = c + r * g.w;
      // The blend goes into the top byte: cell (5, 2) of 640 columns is 1285, and with blend 12
      // the value is 0x0C000505.
      if (run.format == 2) value += int64_t{run.blend} * 16777216;
      Append(out, static_cast<uint64_t>(value), g.cellBytes);
      // Added up cell by cell, not computed as minX + i * dx, because the accumulated rounding is
      // part of the expected bytes.
      x += dx;
    }
    y -= dy;
  }
  return {out, field.random.state};
}
