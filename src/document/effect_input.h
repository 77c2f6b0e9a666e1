#pragma once

#include <string>

#include "base/status.h"

class EffectDocument;

// Loads the effect file at `path` into `document`, complete or not, as every reader of effect
// files does. Fails with kCannotOpen, or kCannotRead for a file that opens but cannot be read
// (a folder, for instance), the message being the system's reason ("Is a directory").
Status LoadEffectFile(const std::string& path, EffectDocument& document);

// LoadEffectFile for the picture commands, which need the whole effect: fails also, with
// kIncomplete, for a file cut short or with a bad version word or element kind. The message
// is a one-line reason naming the file.
Status ReadEffectInput(const std::string& path, EffectDocument& document);

// Whether the file name ends in `extension` (".gif", say), in any case.
bool HasExtension(const std::string& path, const std::string& extension);
