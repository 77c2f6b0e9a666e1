// write_generated_effects FOLDER COUNT: writes COUNT generated effect files, generated-0.pfd
// and on, into FOLDER, for tests that run the programs over many effects. Every fourth one also
// carries texts (one of them every byte from 1 to 255), and every fourth is cut short, so that
// texts and incomplete effects are among them.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/effect_samples.h"
#include "support/generated_effect.h"

namespace {

std::string EffectBytes(uint64_t seed) {
  CaseShape shape;
  shape.accuracy = static_cast<int32_t>(seed % 4);
  shape.format = static_cast<int32_t>(seed % 3);
  shape.outOfBounds = static_cast<int32_t>(seed / 3 % 4);
  EffectRecipe recipe = GenerateCase(seed, shape).recipe;
  if (seed % 4 == 1) {
    EffectRecipe rich = RichEffectRecipe();
    recipe.texts = rich.texts;
    for (int byte = 1; byte <= 255; ++byte)
      recipe.texts[EffectText::kExtraInfo].push_back(static_cast<char>(byte));
  }
  std::string bytes = BuildEffectBytes(recipe);
  if (seed % 4 == 3) bytes.resize(bytes.size() * (seed % 7 + 1) / 8);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_generated_effects FOLDER COUNT\n");
    return 2;
  }
  const std::string folder = argv[1];
  const long count = std::strtol(argv[2], nullptr, 10);
  for (long n = 0; n < count; ++n) {
    std::ofstream out(folder + "/generated-" + std::to_string(n) + ".pfd", std::ios::binary);
    const std::string bytes = EffectBytes(static_cast<uint64_t>(n));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return 1;
  }
  return 0;
}
