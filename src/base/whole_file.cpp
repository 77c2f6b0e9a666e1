#include "base/whole_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

Status ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return Status::Failure(StatusCode::kCannotOpen, std::strerror(errno));
  std::ostringstream content;
  content << stream.rdbuf();
  if (stream.bad()) return Status::Failure(StatusCode::kCannotRead, std::strerror(errno));
  bytes = content.str();
  return Status::Ok();
}
