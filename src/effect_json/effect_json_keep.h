#pragma once

#include "effect_json/json_values.h"

// Writing an edited effect back into the user's own JSON file: the file keeps its key order,
// its unknown keys (such as "$schema") and its left-out defaults, and takes only what changed.
// Built on the same reader as pfdtool build, so that building the result gives `edited` again.

// The full JSON form (as pfdtool dump writes it, without "complete") of what pfdtool build
// makes of `json`; null when build refuses it.
EffectJson NormalEffectJson(const EffectJson& json);

// `file`, a JSON effect as its author wrote it, changed to hold `edited` (a full JSON form):
// keys of `file` keep their place and, where their normal value did not change, their text;
// a key `file` left out is added (at the end of its object) only when its value changed; a
// "derived" object is added only where `file` had one. NormalEffectJson of the result equals
// `edited` (numbers compared bit for bit).
EffectJson KeepFileForm(const EffectJson& file, const EffectJson& edited);
