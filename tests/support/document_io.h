#pragma once

#include <string>

class EffectDocument;

// Loads `bytes` into `document` through a read-only memory stream, as the front end loads an
// opened effect file. Returns how many bytes Load consumed from the stream.
long LoadEffectBytes(EffectDocument& document, const std::string& bytes);

// The bytes EffectDocument::Save writes for `document`.
std::string SaveEffectBytes(const EffectDocument& document);
