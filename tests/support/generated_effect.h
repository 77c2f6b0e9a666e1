#pragma once

#include <cstdint>
#include <string>

#include "support/effect_bytes.h"
#include "support/reference_table.h"

// What a generated case must have; the rest is drawn from its seed.
struct CaseShape {
  int32_t format = 1;
  int32_t accuracy = 1;
  int32_t outOfBounds = 0;
  int32_t tableWidth = 0;  // FORMAT_LINUX_MAC: 0 draws a small size
  int32_t tableHeight = 0;
  int32_t maxElements = 8;
};

// One effect file and one run, drawn reproducibly from a seed: every element kind, envelope
// terms and random modulation, list kinds that differ from their positions, odd domains
// (negative, tiny, wide, inverted, flat), steps and time steps of every sign, map points
// inside and outside the grid, and a random generator state to start from.
struct GeneratedCase {
  EffectRecipe recipe;
  TableRun run;
  uint32_t randomState = 1;
  std::string label;  // a short description for failure messages
};

GeneratedCase GenerateCase(uint64_t seed, const CaseShape& shape);
