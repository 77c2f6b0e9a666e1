/*
 * Draws a whole test case from one seed. GenerateCase passes a single generator through the
 * drawing helpers, so adding, removing or moving a draw changes the cases that existing seeds
 * give. The run is drawn first, because a fingerprint domain needs its grid size. The domain then
 * fixes a box, whose size and speed scale the strengths and envelopes of the elements.
 */
#include "support/generated_effect.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// splitmix64: small, fast and the same on every platform.
class Draws {
 public:
  using result_type = uint64_t;
  // With result_type, max and the call operator, this lets std::shuffle take the class as its
  // generator.
  static constexpr uint64_t min() { return 0; }
  static constexpr uint64_t max() { return ~uint64_t{0}; }
  explicit Draws(uint64_t seed) : state_(seed) {}
  uint64_t operator()() { return Next(); }
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53 to a
  // fraction from 0 up to but not including 1.
  double Uniform(double low, double high) {
    return low + (high - low) * (static_cast<double>(Next() >> 11) * 0x1p-53);
  }
  // Both ends are included, and high must not be below low: Int(0, 2) takes the draw modulo 3 and
  // gives 0, 1 or 2.
  int32_t Int(int32_t low, int32_t high) {
    return low + static_cast<int32_t>(Next() % static_cast<uint64_t>(high - low + 1));
  }
  bool Chance(double p) { return Uniform(0.0, 1.0) < p; }
  double Sign() { return Chance(0.5) ? 1.0 : -1.0; }

 private:
  uint64_t state_;
};

// Indexed by the style number in GenerateCase, so the order must follow the cases of DrawDomain;
// the last entry, 7, belongs to DrawFingerprint.
const char* const kDomainNames[] = {"default", "negative", "tiny", "wide",
                                    "offset",  "inverted", "flat", "fingerprint"};

// Stores minX, maxX, minY, maxY as an effect file does.
std::array<double, 4> DrawDomain(Draws& d, int style) {
  switch (style) {
    case 1: {
      double x = -d.Uniform(50, 500), y = -d.Uniform(50, 500);
      return {x, x + d.Uniform(10, 300), y, y + d.Uniform(10, 300)};
    }
    case 2: {
      double x = d.Uniform(-1, 1), y = d.Uniform(-1, 1);
      return {x, x + d.Uniform(1e-4, 1e-2), y, y + d.Uniform(1e-4, 1e-2)};
    }
    case 3: {
      double x = -d.Uniform(1e4, 1e6), y = -d.Uniform(1e4, 1e6);
      return {x, x + d.Uniform(2e4, 2e6), y, y + d.Uniform(2e4, 2e6)};
    }
    case 4: {
      double x = d.Uniform(1000, 5000), y = d.Uniform(1000, 5000);
      return {x, x + d.Uniform(20, 200), y, y + d.Uniform(20, 200)};
    }
    case 5: {
      double x = d.Uniform(-100, 100), y = d.Uniform(-100, 100);
      // maxX always falls below minX here, while the sign drawn for the height inverts y in about
      // half of these domains.
      return {x, x - d.Uniform(20, 200), y, y + d.Sign() * d.Uniform(20, 200)};
    }
    case 6: {
      double x = d.Uniform(-100, 100), y = d.Uniform(-100, 100);
      // One side has zero length and the other is 50, so the larger side, which becomes the box
      // size, is never zero.
      return d.Chance(0.5) ? std::array<double, 4>{x, x, y, y + 50}
                           : std::array<double, 4>{x, x + 50, y, y};
    }
    default:
      return {0.0, 640.0, 0.0, 480.0};
  }
}

// Envelope terms scaled to the domain size `size`, so that factors stay of order one over most
// of the domain; stored centres and the extra fields get values the program must ignore.
void DrawEnvelope(Draws& d, ElementRecipe& e, double size) {
  e.modulated = d.Chance(0.55) ? d.Int(1, 5) : 0;
  // Setting the low bit keeps a flag that is switched on from being zero: the draws -2 to 3 become
  // -1, -1, 1, 1, 3 and 3.
  for (std::size_t t = 0; t < e.flags.size(); ++t)
    e.flags[t] = d.Chance(0.35) ? d.Int(-2, 3) | 1 : 0;
  // exp of larger distances swamps every other term
  if (size > 20) e.flags[EnvelopeFlag::kUseExp] = 0;
  using F = EnvelopeField;
  std::array<double, F::kCount>& b = e.block;
  for (std::size_t k :
       {F::kCosineExtra1, F::kCosineExtra2, F::kLinearExtra1, F::kLinearExtra2, F::kRandomExtra}) {
    b[k] = d.Uniform(-50, 50);
  }
  for (std::size_t k :
       {F::kCosineCentreX, F::kCosineCentreY, F::kLogCentreX, F::kLogCentreY, F::kExpCentreX,
        F::kExpCentreY, F::kLinearCentreX, F::kLinearCentreY, F::kPowerCentreX, F::kPowerCentreY}) {
    b[k] = d.Uniform(-size, size);
  }
  b[F::kCosineOffset] = d.Uniform(-0.5, 1.0);
  b[F::kCosineAmplitude] = d.Uniform(-1.0, 1.5);
  // Over a distance of `size` the angle runs through half a turn to four turns.
  b[F::kCosineFrequency] = kTwoPi / size * d.Uniform(0.5, 4.0);
  // Keeps scale * log(size) between -1 and 1: for size 640 the log is about 6.46, so the scale
  // stays within 0.155 of zero. The floor of 1 avoids dividing by almost zero when size is near 1.
  b[F::kLogScale] = d.Uniform(-1.0, 1.0) / std::max(1.0, std::fabs(std::log(size)));
  b[F::kExpOffset] = d.Uniform(-1.0, 1.0);
  b[F::kExpScale] = d.Uniform(0.5, 2.0);
  b[F::kLinearOffset] = d.Uniform(-1.0, 1.0);
  b[F::kLinearScale] = d.Uniform(-2.0, 2.0) / size;
  b[F::kPowerExponent] = d.Uniform(-1.5, 2.5);
  b[F::kPowerOffset] = d.Uniform(-1.0, 1.0);
  // Uses the exponent stored just above, so that order matters. At distance size / 2 the scaled
  // power is at most 1 in magnitude; for size 200 and exponent 2 the divisor is 100^2 = 10000.
  b[F::kPowerScale] = d.Uniform(-1.0, 1.0) / std::pow(size / 2, b[F::kPowerExponent]);
  b[F::kRandomOffset] = d.Uniform(-1.0, 1.0);
  b[F::kRandomScale] = d.Uniform(-1.0, 2.0);
}

// Where a case's elements stand and how fast they move the points: the domain itself, or for a
// fingerprint domain the surroundings of its centre.
struct FlowBox {
  double minX, maxX, minY, maxY;
  double size;
  double speed;
};

// An element of `kind` whose speed at a third of the box's size is about the box's speed.
ElementRecipe DrawElement(Draws& d, int32_t kind, const FlowBox& box) {
  ElementRecipe e;
  // Up to a fifth of the box may lie between an element and the nearest side: a box from 0 to 640
  // gives x from -128 to 768. The signed difference makes this work for inverted domains too.
  e.x = box.minX + d.Uniform(-0.2, 1.2) * (box.maxX - box.minX);
  e.y = box.minY + d.Uniform(-0.2, 1.2) * (box.maxY - box.minY);
  e.reserved = static_cast<int32_t>(d.Next());
  const double reach = box.size / 3;
  // Cancels the fall-off with distance: none for kind 0, the square of the distance for kind 2,
  // the plain distance for the others. For size 300 the reach is 100, giving factors of 1, about
  // 62832 and about 628.
  const double scale = kind == 0 ? 1.0 : (kind == 2 ? kTwoPi * reach * reach : kTwoPi * reach);
  e.strength = d.Sign() * d.Uniform(0.2, 1.5) * box.speed * scale;
  e.angle = d.Uniform(-3.2, 3.2);
  DrawEnvelope(d, e, box.size);
  return e;
}

// A fingerprint domain is a few units in the last place of its coordinates wide, so that with
// wrapping the cell an end point lands in shows the low bits of its coordinates: a single
// rounding that differs changes the table.
std::array<double, 4> DrawFingerprint(Draws& d, int32_t width, int32_t height, FlowBox& box) {
  const double size = d.Uniform(50, 500);
  const double cx = d.Uniform(-0.5, 0.5) * size, cy = d.Uniform(-0.5, 0.5) * size;
  // The speed stays 0 until GenerateCase has drawn the time step it depends on.
  box = {cx - size / 2, cx + size / 2, cy - size / 2, cy + size / 2, size, 0.0};
  const double reach = std::fabs(cx) + std::fabs(cy) + size;
  // The gap between doubles just above `reach`. As reach exceeds both coordinates, a cell is at
  // least one such gap wide and the domain cannot collapse to zero. For reach 300 the gap is
  // 2^-44, so 320 columns span about 1.8e-11 to 7.3e-11.
  const double ulp = std::nextafter(reach, 2 * reach) - reach;
  return {cx, cx + width * ulp * d.Uniform(1, 4), cy, cy + height * ulp * d.Uniform(1, 4)};
}

// The grid the compiler lays over the domain for `run`.
int32_t GridWidth(const TableRun& run) {
  return run.format == 0 ? 320 : (run.format == 2 ? 640 : run.tableWidth);
}
int32_t GridHeight(const TableRun& run) {
  return run.format == 0 ? 204 : (run.format == 2 ? 480 : run.tableHeight);
}

void DrawRun(Draws& d, const CaseShape& shape, GeneratedCase& c) {
  TableRun& run = c.run;
  run.format = shape.format;
  run.tableWidth = shape.tableWidth > 0 ? shape.tableWidth : d.Int(1, 20);
  run.tableHeight = shape.tableHeight > 0 ? shape.tableHeight : d.Int(1, 16);
  if (shape.format != 1 && d.Chance(0.5))
    std::swap(run.tableWidth, run.tableHeight);  // ignored sizes
  run.outOfBounds = shape.outOfBounds;
  // Format and table sizes must be set by now, since the grid size is read from them.
  const int32_t w = GridWidth(run);
  const int32_t h = GridHeight(run);
  const bool beyond = d.Chance(0.15);
  // A point drawn as beyond always lies past the right edge; its y may still be inside the grid.
  run.mapX = beyond ? d.Int(w, 70000) : d.Int(0, w - 1);
  run.mapY = beyond ? d.Int(0, 300) : d.Int(0, h - 1);
  run.blend = d.Int(0, 127);
  run.tableName =
      std::string(static_cast<std::size_t>(d.Int(0, 50)), 'a' + static_cast<char>(d.Int(0, 25)));
  c.randomState = static_cast<uint32_t>(d.Next());
}

}  // namespace

GeneratedCase GenerateCase(uint64_t seed, const CaseShape& shape) {
  // The odd multiplier maps different seeds to different starting states, and the added 1 gives
  // seed 0 the state 1.
  Draws d(seed * 0x2545F4914F6CDD1Dull + 1);
  GeneratedCase c;
  DrawRun(d, shape, c);
  EffectRecipe& recipe = c.recipe;
  const int32_t width = GridWidth(c.run);
  const int32_t height = GridHeight(c.run);
  // About 30% of cases get a fingerprint domain, 21% the default one, and the remaining 49% are
  // shared evenly by styles 1 to 6.
  const int style = d.Chance(0.3) ? 7 : (d.Chance(0.3) ? 0 : d.Int(1, 6));
  FlowBox box{};
  if (style == 7) {
    recipe.domain = DrawFingerprint(d, width, height, box);
  } else {
    recipe.domain = DrawDomain(d, style);
    using D = DomainSide;
    box = {recipe.domain[D::kMinX],
           recipe.domain[D::kMaxX],
           recipe.domain[D::kMinY],
           recipe.domain[D::kMaxY],
           0.0,
           0.0};
    box.size = std::max(std::fabs(box.maxX - box.minX), std::fabs(box.maxY - box.minY));
  }
  recipe.accuracy = shape.accuracy;
  recipe.integratorKind = d.Int(0, 3);
  const int32_t stepChoices[] = {-3, 0, 1, 2, 3, 5};
  recipe.steps = stepChoices[d.Int(0, 5)];
  // One case in ten steps backwards; of the others, one in twenty has a zero time step.
  recipe.timeStep =
      d.Chance(0.1) ? -d.Uniform(0.3, 2.0) : (d.Chance(0.05) ? 0.0 : d.Uniform(0.3, 2.0));
  const double tolerances[] = {1e-3, 1e-5, 1e-7};
  recipe.tolerance = tolerances[d.Int(0, 2)];
  if (d.Chance(0.25)) std::shuffle(recipe.listKinds.begin(), recipe.listKinds.end(), d);

  // A zero time step counts as 1, which keeps the speed below finite.
  const double perStep = recipe.timeStep != 0 ? std::fabs(recipe.timeStep) : 1.0;
  const double cells = style == 7 ? 3.0 : std::max(width, height);
  // One time step at this speed covers 0.3 to 3 cells along the larger side, or 0.1 to 1 box sizes
  // for a fingerprint domain. With size 640, 320 cells and time step 2, the speed is 0.3 to 3.
  box.speed = box.size / cells * d.Uniform(0.3, 3.0) / perStep;
  int32_t total = 0;
  for (std::size_t l = 0; l < 4; ++l) {
    // Once the limit is reached the count is 0 or less and the list stays empty, though its number
    // is still drawn.
    const int32_t count = std::min(d.Int(0, 2), shape.maxElements - total);
    for (int32_t k = 0; k < count; ++k)
      recipe.lists[l].push_back(DrawElement(d, recipe.listKinds[l], box));
    total += std::max(count, 0);
  }

  std::ostringstream label;
  // The size shown is the one stored in the run, which formats 0 and 2 do not use for their grid.
  label << "seed " << seed << ", domain " << kDomainNames[style] << ", format " << shape.format
        << " " << c.run.tableWidth << "x" << c.run.tableHeight << ", accuracy " << recipe.accuracy
        << ", steps " << recipe.steps << ", timeStep " << recipe.timeStep << ", out of bounds "
        << shape.outOfBounds << ", elements " << total;
  c.label = label.str();
  return c;
}
