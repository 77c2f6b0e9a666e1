/*
 * Collects what a FILE writer produces in a string, which is replaced even when the writer fails.
 */
#include "design/memory_stream.h"

#include <cstdlib>

bool WriteToMemory(const std::function<bool(std::FILE*)>& write, std::string& bytes) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&buffer, &size);
  if (memory == nullptr) return false;
  const bool written = write(memory);
  // Closing flushes the stream and settles buffer and size, so the copy must follow it.
  const bool closed = std::fclose(memory) == 0;
  bytes.assign(buffer, size);
  std::free(buffer);
  return written && closed;
}
