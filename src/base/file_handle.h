#pragma once

#include <cstdio>
#include <string>

#include "base/status.h"

// A stdio stream owned by one object and closed when it goes, so no path through a function
// (an early return, an exception) leaves a file open. This is where files are opened for
// reading and writing with stdio; the atomic output file and the memory stream hold one.
class FileHandle {
 public:
  FileHandle() = default;
  // Takes ownership of `stream`, which may be null.
  explicit FileHandle(std::FILE* stream) : stream_(stream) {}
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // Opens `path` with the stdio `mode`; the handle is empty, with errno set, when that fails.
  static FileHandle Open(const std::string& path, const char* mode);

  std::FILE* get() const { return stream_; }
  explicit operator bool() const { return stream_ != nullptr; }
  // Closes the stream now. False when there was none or the close failed (buffered output
  // that did not reach the file).
  [[nodiscard]] bool Close();

 private:
  std::FILE* stream_ = nullptr;
};

// Opens `path` for reading into `file`. Fails with kCannotOpen, or kCannotRead for a folder
// (which opens but cannot be read), the message being the system's reason ("Is a directory").
Status OpenForReading(const std::string& path, FileHandle& file);
