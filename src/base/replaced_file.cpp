#include "base/replaced_file.h"

#include "base/output_file.h"

Status WriteReplacingFile(const std::string& path, const std::function<bool(std::FILE*)>& write) {
  OutputFile output;
  if (output.Open(path) && write(output.stream()) && output.Commit()) return Status::Ok();
  return Status::Failure(StatusCode::kCannotWrite, "cannot write '" + path + "'");
}
