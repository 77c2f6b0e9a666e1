/*
 * Moves effect documents to and from byte strings held in memory, using the document's own Load
 * and Save.
 */
#include "support/document_io.h"

#include <cstdio>
#include <stdexcept>

#include "base/binary_reader.h"
#include "base/memory_stream.h"
#include "document/effect_document.h"

long LoadEffectBytes(EffectDocument& document, const std::string& bytes) {
  BinaryReader reader(bytes.data(), bytes.size());
  document.Load(reader);
  return static_cast<long>(reader.offset());
}

std::string SaveEffectBytes(const EffectDocument& document) {
  std::string bytes;
  // A failed write throws, so a test can't go on to compare incomplete bytes.
  if (!WriteToMemory([&document](std::FILE* stream) { return document.Save(stream); }, bytes))
    throw std::runtime_error("Save reported a short write");
  return bytes;
}
