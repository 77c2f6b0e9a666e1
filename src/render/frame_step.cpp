/*
 * Builds a frame by gathering: every destination pixel is written once, while a source pixel may
 * feed several or none.
 */
#include "render/frame_step.h"

#include "render/translation_table.h"

void StepFrame(const TranslationTable& table, const uint8_t* previous, uint8_t* next) {
  const uint32_t* source = table.source.data();
  const std::size_t count = table.source.size();
  // Entries are used unchecked, so each must already be below the pixel count.
  for (std::size_t p = 0; p < count; ++p) next[p] = previous[source[p]];
}
