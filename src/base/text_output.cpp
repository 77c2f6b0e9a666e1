/*
 * Writes a text with a single fwrite through WriteReplacingFile, first turning an empty path into
 * "-" and afterwards rewording a failure so that the path stands without quotes.
 */
#include "base/text_output.h"

#include <cstdio>

#include "base/replaced_file.h"

Status WriteTextOutput(const std::string& text, const std::string& outputPath,
                       const std::string& tmpdir) {
  const std::string path = outputPath.empty() ? "-" : outputPath;
  const Status written = WriteReplacingFile(
      path,
      [&text](std::FILE* out) {
        return std::fwrite(text.data(), 1, text.size(), out) == text.size();
      },
      tmpdir);
  if (written.ok()) return written;
  return Status::Failure(StatusCode::kCannotWrite, "cannot write " + OutputName(path));
}
