#pragma once

#include <string>

#include "effect_json/json_values.h"

// `json` as text indented by two blanks, ending without a line break. Every double takes the
// shortest form that reads back as the same bits, always with a "." or an exponent so that it
// reads back as a real (-0.0 stays negative); strings and integers are written as nlohmann
// writes them.
std::string JsonText(const EffectJson& json);
