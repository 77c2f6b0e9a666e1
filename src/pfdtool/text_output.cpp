/*
 * Writes a whole string through WriteReplacingFile, treating an empty path as "-" and a short
 * write as failure.
 */
#include "pfdtool/text_output.h"

#include <cstdio>

#include "pfdtool/replaced_file.h"

bool WriteTextOutput(const std::string& text, const std::string& outputPath) {
  return WriteReplacingFile(outputPath.empty() ? "-" : outputPath, [&text](std::FILE* out) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
  });
}
