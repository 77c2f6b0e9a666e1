#pragma once

#include <string>

#include "base/status.h"

// Reads the whole file at `path` into `bytes`. Fails with kCannotOpen, or kCannotRead for a
// file that opens but cannot be read (a folder, for instance), the message being the system's
// reason ("No such file or directory"); `bytes` is then unchanged.
Status ReadWholeFile(const std::string& path, std::string& bytes);
