#include "base/text_output.h"

#include <cstdio>

#include "base/output_file.h"

namespace {

bool WriteText(const std::string& text, const std::string& outputPath) {
  if (outputPath.empty()) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
  }
  OutputFile output;
  if (!output.Open(outputPath)) return false;
  bool written = std::fwrite(text.data(), 1, text.size(), output.stream()) == text.size();
  return output.Commit() && written;
}

}  // namespace

Status WriteTextOutput(const std::string& text, const std::string& outputPath) {
  if (WriteText(text, outputPath)) return Status::Ok();
  return Status::Failure(StatusCode::kCannotWrite,
                         "cannot write " + (outputPath.empty() ? "standard output" : outputPath));
}
