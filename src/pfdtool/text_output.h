#pragma once

#include <string>

// Writes `text` to standard output when `outputPath` is empty or "-", else to that file, which
// is replaced only once the whole text is written. Returns false when any write fails.
bool WriteTextOutput(const std::string& text, const std::string& outputPath);
