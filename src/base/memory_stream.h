#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Runs `write` on a stream into memory and leaves what it wrote in `bytes`. Returns false when
// no memory stream can be made, `write` returns false (a write came up short) or the stream
// cannot be closed; `bytes` then holds what arrived, if anything.
[[nodiscard]] bool WriteToMemory(const std::function<bool(std::FILE*)>& write, std::string& bytes);
