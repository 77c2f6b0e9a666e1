// Fuzz target for pfdtool build's reader. Each input is read as the JSON text of an effect; an
// effect it accepts is saved, and the saved file must load completely (unless its version word
// is not 1, which the reader warns about). An effect built without a warning must be one that
// flowtab and pfdtool trace take. And the loaded effect must come back from its own JSON form:
// building the dump of a complete file writes what saving it writes.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/effect_document.h"
#include "effect_json/effect_json.h"
#include "effect_json/effect_json_reader.h"
#include "effect_json/effect_warnings.h"
#include "effect_json/json_text.h"
#include "fuzz_streams.h"

namespace {

// What flowtab checks before compiling and pfdtool trace before tracing.
bool TakenByBothPrograms(const EffectDocument& loaded) {
  return loaded.IsComplete() && loaded.accuracy >= 0 && loaded.accuracy <= 3 &&
         loaded.tracer().GetIntegrator() != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  EffectDocument built;
  if (!ReadEffectJsonText(text, built).ok()) return 0;
  const bool warned = !EffectWarnings(built).empty();
  const std::string saved = SaveToBytes(built);
  EffectDocument loaded;
  LoadFromBytes(loaded, saved.data(), saved.size());
  if (!warned && !TakenByBothPrograms(loaded)) std::abort();
  if (built.version != 1) return 0;
  if (!loaded.IsComplete()) std::abort();

  const std::string resaved = SaveToBytes(loaded);
  EffectDocument rebuilt;
  if (!ReadEffectJsonText(JsonText(EffectToJson(loaded)), rebuilt).ok()) std::abort();
  if (SaveToBytes(rebuilt) != resaved) std::abort();
  return 0;
}
