/*
 * Loads effects through a reader over the caller's bytes and saves them through a growing memory
 * stream.
 */
#include "fuzz_streams.h"

#include <cstdio>
#include <cstdlib>

#include "base/binary_reader.h"
#include "document/effect_document.h"

void LoadFromBytes(EffectDocument& document, const char* bytes, std::size_t size) {
  BinaryReader reader(bytes, size);
  document.Load(reader);
}

std::string SaveToBytes(const EffectDocument& document) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&data, &size);
  if (stream == nullptr) std::abort();
  bool written = document.Save(stream);
  // Closing flushes the stream; only then are data and size valid to copy, and the buffer is ours
  // to free.
  std::fclose(stream);
  std::string bytes(data, size);
  std::free(data);
  if (!written) std::abort();
  return bytes;
}
