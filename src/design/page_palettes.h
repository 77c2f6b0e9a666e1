#pragma once

#include "effect_json/json_values.h"

// The built-in palettes as the design page's live view shows them, from the one list that
// pfdtool preview draws with: {"palettes": [{"name", "colours": [[r, g, b] x 256]}, ...]}.
EffectJson PagePalettes();
