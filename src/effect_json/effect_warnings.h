#pragma once

#include <string>
#include <vector>

class EffectDocument;

// The values of `document` that pfdtool build writes as given but that flowtab or pfdtool trace
// will refuse: a version word other than 1, an accuracy or integrator kind outside 0 to 3, and
// a list kind outside 0 to 3 (such a list can only be empty), and steps below 1 (which flowtab
// -s refuses). Each warning names the key, as
// "<key path>: <value> ..."; none for an effect that both programs take.
std::vector<std::string> EffectWarnings(const EffectDocument& document);
