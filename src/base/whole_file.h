#pragma once

#include <string>

#include "base/status.h"

// Reads the whole file at `path` into `bytes`. Fails with kCannotOpen or kCannotRead, the
// message being the system's reason ("No such file or directory"); `bytes` is then unchanged.
Status ReadWholeFile(const std::string& path, std::string& bytes);
