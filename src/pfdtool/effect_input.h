#pragma once

#include <string>

#include "base/output_paths.h"

class EffectDocument;

// How reading an effect file for a picture went.
enum class EffectInput { kLoaded, kUnreadable, kIncomplete };

// Loads the effect file at `path` into `document`. Unreadable covers a file that cannot be
// opened or read (a folder, for instance); incomplete one that is cut short or has a bad
// version word or element kind. On failure, `error` holds a one-line reason naming the file.
EffectInput ReadEffectInput(const std::string& path, EffectDocument& document, std::string& error);
