#pragma once

#include "effect_json/json_values.h"

// The JSON Schema (draft 2020-12) of an effect's JSON form, built by walking the same field
// lists as the form itself: every key with its type, its range, the default a new effect or
// element has, and a one-line description. Whatever pfdtool build refuses (an unknown key, a
// wrong type, a value out of range) the schema refuses too, save one case that JSON Schema
// cannot tell apart: an integer written with a fraction of zero (5.0).
EffectJson EffectSchema();
