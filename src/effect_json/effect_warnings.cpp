/*
 * Runs a fixed series of independent range checks over a document and returns one message per
 * value that fails, in the order checked. No check ends the series, so a document with a bad
 * version and a bad accuracy gets both warnings, and the result is empty when all pass. The
 * document itself is not changed.
 */
#include "effect_json/effect_warnings.h"

#include "document/effect_document.h"

namespace {

bool IsKindCode(int32_t code) { return code >= 0 && code <= 3; }

}  // namespace

std::vector<std::string> EffectWarnings(const EffectDocument& document) {
  std::vector<std::string> warnings;
  if (document.version != 1) {
    warnings.push_back(
        "version: " + std::to_string(document.version) +
        " is not 1; flowtab and pfdtool trace read nothing further from such a file");
  }
  if (!IsKindCode(document.tracer().integratorKind)) {
    warnings.push_back("integratorKind: " + std::to_string(document.tracer().integratorKind) +
                       " names no integrator (0 to 3); pfdtool trace will refuse the effect");
  }
  // List positions count from 1 but JSON indexes from 0, so a bad kind at position 2 is reported
  // as elementLists[1].kind.
  for (int position = 1; position <= 4; ++position) {
    const int32_t kind = document.elements().List(position).kind;
    if (!IsKindCode(kind)) {
      warnings.push_back("elementLists[" + std::to_string(position - 1) +
                         "].kind: " + std::to_string(kind) +
                         " names no element kind (0 to 3); the list can hold no elements");
    }
  }
  if (!IsKindCode(document.accuracy)) {
    warnings.push_back("accuracy: " + std::to_string(document.accuracy) +
                       " names no integrator (0 to 3); flowtab will refuse the effect");
  }
  if (document.steps < 1) {
    warnings.push_back("steps: " + std::to_string(document.steps) +
                       " is below 1; flowtab -s refuses such a value, and flowtab compiles it "
                       "as 0 (one integrator step per cell)");
  }
  return warnings;
}
