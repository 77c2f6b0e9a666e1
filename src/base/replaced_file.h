#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "base/status.h"

// Writes the file at `path` through the atomic output file: `write` fills the open stream,
// and the target is replaced only when `write` returned true and everything reached it.
// Otherwise fails (kCannotWrite, "cannot write '<path>'"), leaving an existing target as it was.
// The path "-" stands for standard output, which is written as it stands (there is nothing to
// replace; the message then names "standard output"). `tmpdir` is the folder TMPDIR names, as
// the front end found it, for a temporary that cannot go beside the target.
Status WriteReplacingFile(const std::string& path, const std::function<bool(std::FILE*)>& write,
                          const std::string& tmpdir);

// Whether `path` names standard output ("-").
bool IsStandardStream(const std::string& path);

// How messages name the output at `path`: the path itself, or "standard output" for "-".
std::string OutputName(const std::string& path);
