#pragma once

#include <string>

#include "base/status.h"

class EffectDocument;

// Loads the effect file at `path` into `document`, as the picture commands read their effect.
// Fails with kUnreadable for a file that cannot be opened or read (a folder, for instance) and
// kIncomplete for one that is cut short or has a bad version word or element kind; the
// message is a one-line reason naming the file.
Status ReadEffectInput(const std::string& path, EffectDocument& document);

// Whether the file name ends in `extension` (".gif", say), in any case.
bool HasExtension(const std::string& path, const std::string& extension);
