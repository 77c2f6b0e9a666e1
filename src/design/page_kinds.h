#pragma once

#include "effect_json/json_values.h"

// What the design page knows of the element kinds, from the one list of kinds: for each, its
// code and JSON name, how its glyph is drawn, what the page calls it, its own fields and the
// item a new element of the kind starts as. The page names no kind of its own.
//
// {"kinds": [{"code", "name", "label", "buttonLabel", "colour", "shape": "arrow"|"rays"|
// "lobes"|"turn", "angleField": name or null, "local", "fields": [own stored fields],
// "newItem": {"strength", own fields...}, "labels": {field: {"label", "unit"}}}, ...]}, the
// labels being the inspector's for the kind's own stored and derived fields (null: none).
EffectJson PageKinds();
