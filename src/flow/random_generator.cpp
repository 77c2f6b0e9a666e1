#include "flow/random_generator.h"

namespace flow {
namespace {
uint32_t g_state = 1;
}

int32_t NextRandomDraw() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int32_t>((g_state >> 16) & 0x7FFFu);
}

uint32_t RandomState() { return g_state; }

void SetRandomState(uint32_t state) { g_state = state; }

}  // namespace flow
