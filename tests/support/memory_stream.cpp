/*
 * Collects stdio output in a heap buffer that Finish copies out and frees.
 */
#include "support/memory_stream.h"

#include <cstdlib>
#include <stdexcept>

MemoryStream::MemoryStream() : stream_(open_memstream(&data_, &size_)) {
  if (!stream_) throw std::runtime_error("cannot open a memory stream");
}

MemoryStream::~MemoryStream() { Finish(); }

std::string MemoryStream::Finish() {
  if (!stream_) return {};
  // Closing comes first because open_memstream brings the buffer pointer and size up to date only
  // at a flush or close.
  static_cast<void>(stream_.Close());
  std::string bytes(data_, size_);
  std::free(data_);
  data_ = nullptr;
  return bytes;
}
