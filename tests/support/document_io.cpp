#include "support/document_io.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "base/binary_reader.h"
#include "document/effect_document.h"

long LoadEffectBytes(EffectDocument& document, const std::string& bytes) {
  BinaryReader reader(bytes.data(), bytes.size());
  document.Load(reader);
  return static_cast<long>(reader.offset());
}

std::string SaveEffectBytes(const EffectDocument& document) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&data, &size);
  if (stream == nullptr) throw std::runtime_error("cannot open a memory stream");
  bool written = document.Save(stream);
  std::fclose(stream);
  std::string bytes(data, size);
  std::free(data);
  if (!written) throw std::runtime_error("Save reported a short write");
  return bytes;
}
