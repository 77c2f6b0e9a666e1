#pragma once

#include <string>

class EffectDocument;

// Loads `bytes` into `document` through a reader over memory, as the front end loads an opened
// effect file. Returns how many bytes Load consumed.
long LoadEffectBytes(EffectDocument& document, const std::string& bytes);

// The bytes EffectDocument::Save writes for `document`.
std::string SaveEffectBytes(const EffectDocument& document);
