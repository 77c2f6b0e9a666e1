/*
 * Gathers a stream in blocks of 64 KiB in a local string and moves it into `bytes` only on
 * success, so every failure leaves the caller's string alone.
 */
#include "base/whole_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/file_handle.h"

Status ReadWholeStream(std::FILE* stream, std::string& bytes, std::size_t limit) {
  std::string content;
  char block[1 << 16];
  errno = 0;
  for (;;) {
    const std::size_t got = std::fread(block, 1, sizeof block, stream);
    content.append(block, got);
    // Checked after each block, so at most one block beyond the limit is held.
    if (content.size() > limit) {
      std::string reason = "larger than ";
      reason += std::to_string(limit >> 20);
      reason += " MiB";
      return Status::Failure(StatusCode::kCannotRead, reason);
    }
    // A short block means the end or an error; ferror tells which.
    if (got < sizeof block) break;
  }
  if (std::ferror(stream) != 0) {
    return Status::Failure(StatusCode::kCannotRead, std::strerror(errno));
  }
  bytes = std::move(content);
  return Status::Ok();
}

Status ReadWholeFile(const std::string& path, std::string& bytes, std::size_t limit) {
  FileHandle file;
  if (Status opened = OpenForReading(path, file); !opened.ok()) return opened;
  return ReadWholeStream(file.get(), bytes, limit);
}
