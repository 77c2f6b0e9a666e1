#include "fuzz_streams.h"

#include <cstdio>
#include <cstdlib>

#include "document/effect_document.h"

void LoadFromBytes(EffectDocument& document, const char* bytes, std::size_t size) {
  static char empty = 0;
  std::FILE* stream = fmemopen(size == 0 ? &empty : const_cast<char*>(bytes), size, "rb");
  if (stream == nullptr) std::abort();
  document.Load(stream);
  std::fclose(stream);
}

std::string SaveToBytes(const EffectDocument& document) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&data, &size);
  if (stream == nullptr) std::abort();
  bool written = document.Save(stream);
  std::fclose(stream);
  std::string bytes(data, size);
  std::free(data);
  if (!written) std::abort();
  return bytes;
}
