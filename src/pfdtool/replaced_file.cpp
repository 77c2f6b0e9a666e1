/*
 * Sends a caller's output either straight to standard output, for the path "-", or through an
 * OutputFile that is committed only after the callback has succeeded.
 */
#include "pfdtool/replaced_file.h"

#include "base/output_file.h"

bool IsStandardStream(const std::string& path) { return path == "-"; }

std::string OutputName(const std::string& path) {
  return IsStandardStream(path) ? "standard output" : path;
}

bool WriteReplacingFile(const std::string& path, const std::function<bool(std::FILE*)>& write) {
  if (IsStandardStream(path)) {
    const bool written = write(stdout);
    // Flushing first makes a failure on still-buffered bytes count too.
    return std::fflush(stdout) == 0 && written && std::ferror(stdout) == 0;
  }
  OutputFile output;
  return output.Open(path) && write(output.stream()) && output.Commit();
}
