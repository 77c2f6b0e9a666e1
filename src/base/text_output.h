#pragma once

#include <string>

#include "base/status.h"

// Writes `text` to standard output when `outputPath` is empty or "-", else to that file, which is
// replaced only once the whole text is written. Fails (kCannotWrite) when any write fails, with
// the message "cannot write <path>" ("cannot write standard output"). `tmpdir` as for
// WriteReplacingFile.
Status WriteTextOutput(const std::string& text, const std::string& outputPath,
                       const std::string& tmpdir);
