/*
 * Keeps one process-wide generator state, starting at 1, for draws to share and callers to read or
 * replace.
 */
#include "flow/random_generator.h"

namespace flow {
namespace {
uint32_t g_state = 1;
}

int32_t NextRandomDraw() { return AdvanceRandom(g_state); }

uint32_t RandomState() { return g_state; }

void SetRandomState(uint32_t state) { g_state = state; }

}  // namespace flow
