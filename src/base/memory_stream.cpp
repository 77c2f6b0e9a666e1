#include "base/memory_stream.h"

#include <cstdlib>

#include "base/file_handle.h"

namespace {

// Frees the memory stream's buffer once the stream (declared after it) has been closed.
struct BufferRelease {
  char*& buffer;
  ~BufferRelease() { std::free(buffer); }
};

}  // namespace

bool WriteToMemory(const std::function<bool(std::FILE*)>& write, std::string& bytes) {
  char* buffer = nullptr;
  std::size_t size = 0;
  BufferRelease release{buffer};
  FileHandle memory(open_memstream(&buffer, &size));
  if (!memory) return false;
  const bool written = write(memory.get());
  const bool closed = memory.Close();
  if (buffer != nullptr) bytes.assign(buffer, size);
  return written && closed;
}
