/*
 * Keeps the built-in palettes as short lists of colour stops and expands one to 256 entries on
 * request. A palette is found by name in a table built on first use, and its stops are joined by
 * straight ramps in each channel. The list of names is drawn from the same table, so a ramp added
 * there appears in both.
 */
#include "render/palettes.h"

#include <cstdint>
#include <vector>

namespace {

struct Stop {
  int32_t index;
  int32_t r, g, b;
};

struct Ramp {
  std::string_view name;
  std::vector<Stop> stops;  // from index 0 to index 255, rising
};

const std::vector<Ramp>& Ramps() {
  static const std::vector<Ramp> ramps = {
      {"fire",
       {{0, 0, 0, 0},
        {64, 128, 0, 0},
        {128, 255, 64, 0},
        {192, 255, 192, 0},
        {255, 255, 255, 255}}},
      {"ice",
       {{0, 0, 0, 0},
        {80, 0, 0, 128},
        {160, 0, 128, 255},
        {220, 128, 224, 255},
        {255, 255, 255, 255}}},
      {"rainbow",
       {{0, 0, 0, 0},
        {32, 96, 0, 128},
        {64, 0, 0, 255},
        {96, 0, 255, 255},
        {128, 0, 255, 0},
        {160, 255, 255, 0},
        {192, 255, 128, 0},
        {224, 255, 0, 0},
        {255, 255, 255, 255}}},
      {"greys", {{0, 0, 0, 0}, {255, 255, 255, 255}}},
      {"sunset",
       {{0, 0, 0, 0},
        {64, 64, 0, 96},
        {128, 192, 0, 128},
        {192, 255, 96, 64},
        {255, 255, 224, 128}}},
      {"toxic", {{0, 0, 0, 0}, {96, 0, 96, 0}, {192, 128, 255, 0}, {255, 240, 255, 200}}},
  };
  return ramps;
}

uint8_t Between(int32_t from, int32_t to, int32_t step, int32_t steps) {
  // Multiplying before dividing keeps the fraction, and the division rounds towards `from` whether
  // the channel rises or falls: 128 to 255 at step 32 of 64 gives 128 + 63 = 191.
  return static_cast<uint8_t>(from + (to - from) * step / steps);
}

// Stops must rise strictly from 0 to 255: an index outside them would stay black, and two equal
// indices would divide by zero.
Palette FromStops(const std::vector<Stop>& stops) {
  Palette palette{};
  for (std::size_t s = 0; s + 1 < stops.size(); ++s) {
    const Stop& a = stops[s];
    const Stop& b = stops[s + 1];
    const int32_t steps = b.index - a.index;
    // Both ends are included, so an inner stop is written by the ramps on either side of it, with
    // the same colour each time.
    for (int32_t i = a.index; i <= b.index; ++i) {
      const int32_t step = i - a.index;
      palette[static_cast<std::size_t>(i)] = {Between(a.r, b.r, step, steps),
                                              Between(a.g, b.g, step, steps),
                                              Between(a.b, b.b, step, steps)};
    }
  }
  return palette;
}

}  // namespace

std::span<const std::string_view> BuiltinPaletteNames() {
  // The views point at string literals and the vector is static, so the returned span stays valid
  // after the call.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    for (const Ramp& ramp : Ramps()) list.push_back(ramp.name);
    return list;
  }();
  return names;
}

std::optional<Palette> BuiltinPalette(std::string_view name) {
  for (const Ramp& ramp : Ramps()) {
    if (ramp.name == name) return FromStops(ramp.stops);
  }
  return std::nullopt;
}
