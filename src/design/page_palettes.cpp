/*
 * Turns the built-in palettes into JSON, keeping the order of the name list and of each palette's
 * colours.
 */
#include "design/page_palettes.h"

#include <string>

#include "render/palettes.h"

EffectJson PagePalettes() {
  EffectJson palettes = EffectJson::array();
  for (std::string_view name : BuiltinPaletteNames()) {
    const Palette palette = BuiltinPalette(name).value();
    EffectJson colours = EffectJson::array();
    // Three numbers in braces become one JSON array, [r, g, b].
    for (const Rgb& colour : palette) colours.push_back({colour.r, colour.g, colour.b});
    palettes.push_back({{"name", std::string(name)}, {"colours", colours}});
  }
  return {{"palettes", palettes}};
}
