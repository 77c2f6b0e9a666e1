/*
 * Keeps a stdio stream with a single owner. A move or Close leaves null behind, and the destructor
 * and move assignment test for null, so a stream is closed once.
 */
#include "base/file_handle.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

FileHandle::~FileHandle() {
  if (stream_ != nullptr) std::fclose(stream_);
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = std::exchange(other.stream_, nullptr);
  }
  return *this;
}

FileHandle FileHandle::Open(const std::string& path, const char* mode) {
  return FileHandle(std::fopen(path.c_str(), mode));
}

bool FileHandle::Close() {
  if (stream_ == nullptr) return false;
  // Emptied before fclose runs, since the stream is gone even when fclose fails.
  return std::fclose(std::exchange(stream_, nullptr)) == 0;
}

Status OpenForReading(const std::string& path, FileHandle& file) {
  file = FileHandle::Open(path, "rb");
  if (!file) return Status::Failure(StatusCode::kCannotOpen, std::strerror(errno));
  struct stat info;
  if (fstat(fileno(file.get()), &info) != 0) {
    return Status::Failure(StatusCode::kCannotRead, std::strerror(errno));
  }
  // Opening a folder with "rb" can succeed, and a successful fstat reports no error, so EISDIR is
  // named here.
  if (S_ISDIR(info.st_mode)) return Status::Failure(StatusCode::kCannotRead, std::strerror(EISDIR));
  return Status::Ok();
}
