#pragma once

#include <string>
#include <vector>

#include "base/status.h"
#include "effect_json/json_fields.h"

class EffectDocument;

// Reads the JSON text of an effect into `document`, a newly constructed one, as pfdtool build
// does. The text must be a single JSON value followed by nothing but white space (a zero byte
// counts as something), no object may hold the same key twice, and the value must pass
// EffectProblemsFromJson. Returns every problem found, in the order their keys stand in the
// text, each with its line and column; none on success. Text that is not JSON gives one
// problem, "not valid JSON: ...", at the place the parser stopped.
std::vector<JsonProblem> ReadEffectJsonProblems(const std::string& text, EffectDocument& document);

// The same, failing (kInvalid) with the first of the problems as "<key path>: <problem>"
// ("not valid JSON: ..." for text that is not JSON), without its place.
Status ReadEffectJsonText(const std::string& text, EffectDocument& document);
