#include "base/replaced_file.h"

#include "base/output_file.h"

bool WriteReplacingFile(const std::string& path, const std::function<bool(std::FILE*)>& write) {
  OutputFile output;
  return output.Open(path) && write(output.stream()) && output.Commit();
}
