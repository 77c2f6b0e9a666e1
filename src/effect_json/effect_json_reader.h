#pragma once

#include <string>

#include "base/status.h"

class EffectDocument;

// Reads the JSON text of an effect into `document`, a newly constructed one, as pfdtool build
// does. The text must be a single JSON value followed by nothing but white space (a zero byte
// counts as something), no object may hold the same key twice, and the value must pass
// EffectFromJson. Fails (kInvalid) with the message "not valid JSON: ..." or
// "<key path>: <problem>" ("top level" for the text as a whole).
Status ReadEffectJsonText(const std::string& text, EffectDocument& document);
