#pragma once

#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>

#include "base/status.h"

// Whole-file reads. Both fail with kCannotRead for input that cannot be read (a folder, for
// instance), the message being the system's reason ("Is a directory"), or for input of more
// than `limit` bytes ("larger than 256 MiB"); `bytes` is then unchanged.

inline constexpr std::size_t kNoReadLimit = std::numeric_limits<std::size_t>::max();

// Reads `stream` to its end into `bytes`, stopping as soon as it holds more than `limit` bytes,
// so that a device such as /dev/zero is refused rather than read until memory runs out.
Status ReadWholeStream(std::FILE* stream, std::string& bytes, std::size_t limit = kNoReadLimit);

// Reads the whole file at `path` into `bytes`. Fails also with kCannotOpen, the message being
// the system's reason ("No such file or directory").
Status ReadWholeFile(const std::string& path, std::string& bytes,
                     std::size_t limit = kNoReadLimit);
