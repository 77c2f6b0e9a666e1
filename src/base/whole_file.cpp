#include "base/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/file_handle.h"

Status ReadWholeFile(const std::string& path, std::string& bytes) {
  FileHandle file;
  if (Status opened = OpenForReading(path, file); !opened.ok()) return opened;
  std::string content;
  char block[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) content.append(block, got);
  if (std::ferror(file.get()) != 0) {
    return Status::Failure(StatusCode::kCannotRead, std::strerror(errno));
  }
  bytes = std::move(content);
  return Status::Ok();
}
