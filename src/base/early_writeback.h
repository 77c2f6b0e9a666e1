#pragma once

#include <cstdio>

// Flushes `stream` and asks the system to start writing its file's changed pages to the disk
// now, without waiting for them, so that the sync that completes the file later waits for less
// (most of a large table is then already on its way while the rest is computed). Only a regular
// file is asked; for a pipe or a device this is a flush. False when the flush fails.
[[nodiscard]] bool StartWriteback(std::FILE* stream);
