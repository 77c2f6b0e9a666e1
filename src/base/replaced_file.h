#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "base/status.h"

// Writes the file at `path` through the atomic output file: `write` fills the open stream,
// and the target is replaced only when `write` returned true and everything reached it.
// Otherwise fails (kCannotWrite, "cannot write '<path>'"), leaving an existing target as it was.
Status WriteReplacingFile(const std::string& path, const std::function<bool(std::FILE*)>& write);
