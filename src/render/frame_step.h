#pragma once

#include <cstdint>

struct TranslationTable;

// One frame of the visualiser: next[p] = previous[table.source[p]] for every pixel p.
// Both buffers hold width * height indices and must not overlap.
void StepFrame(const TranslationTable& table, const uint8_t* previous, uint8_t* next);
