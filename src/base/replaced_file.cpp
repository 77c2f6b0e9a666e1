/*
 * Sends output either straight to stdout or through an OutputFile, whose open, write and commit
 * run in that order and stop at the first failure.
 */
#include "base/replaced_file.h"

#include "base/output_file.h"

bool IsStandardStream(const std::string& path) { return path == "-"; }

std::string OutputName(const std::string& path) {
  return IsStandardStream(path) ? "standard output" : path;
}

Status WriteReplacingFile(const std::string& path, const std::function<bool(std::FILE*)>& write,
                          const std::string& tmpdir) {
  if (IsStandardStream(path)) {
    const bool written = write(stdout);
    // The flush comes first because an error may show only when buffered bytes are pushed out.
    if (std::fflush(stdout) == 0 && written && std::ferror(stdout) == 0) return Status::Ok();
    return Status::Failure(StatusCode::kCannotWrite, "cannot write standard output");
  }
  OutputFile output(tmpdir);
  if (output.Open(path) && write(output.stream()) && output.Commit()) return Status::Ok();
  return Status::Failure(StatusCode::kCannotWrite, "cannot write '" + path + "'");
}
