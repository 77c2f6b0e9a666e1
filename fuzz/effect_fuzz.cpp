// Fuzz target for the effect loader. Each input is loaded as an effect file, the way the front
// end loads an opened file, and information mode's output is printed to a discarded stream.
// It also checks that writing a loaded document and loading it back is stable: once a document
// has been through one save and load, a further save and load writes the very same bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/binary_reader.h"
#include "cli/information.h"
#include "document/effect_document.h"
#include "fuzz_streams.h"

namespace {

// Save and load twice; the second and third saves must agree byte for byte. (The first save
// may differ: an element cut short keeps the centres it read but was never moved by Set.)
void CheckSaveLoadIsStable(const EffectDocument& loaded) {
  std::string first = SaveToBytes(loaded);
  EffectDocument once;
  LoadFromBytes(once, first.data(), first.size());
  std::string second = SaveToBytes(once);
  EffectDocument twice;
  LoadFromBytes(twice, second.data(), second.size());
  if (SaveToBytes(twice) != second) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static std::FILE* discard = std::fopen("/dev/null", "w");
  std::vector<char> bytes(data, data + size);
  EffectDocument document;
  LoadFromBytes(document, bytes.data(), bytes.size());
  PrintInformation(document, discard);
  CheckSaveLoadIsStable(document);
  return 0;
}
