#pragma once

#include <cstdio>
#include <string>

#include "base/file_handle.h"

// A stream that writes into memory (open_memstream), and the bytes written once it is closed.
class MemoryStream {
 public:
  MemoryStream();
  ~MemoryStream();
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  std::FILE* stream() const { return stream_.get(); }
  // Closes the stream and returns everything written to it (empty on a second call).
  std::string Finish();

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  FileHandle stream_;
};
