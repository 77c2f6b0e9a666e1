#pragma once

#include "document/effect_document.h"
#include "flow/uniform_flow.h"

// Appends one uniform stream to the document's first list and pins its velocity components to
// exactly (u, v), which no angle gives through sine and cosine. Returns the stream, so a test
// can give it an envelope as well.
inline UniformFlow& AddPinnedStream(EffectDocument& document, double u, double v) {
  document.elements().List(1).Append();
  auto& stream = static_cast<UniformFlow&>(document.elements().List(1)[0]);
  stream.Set(1.0, 0.0, Vec2{0.0, 0.0});
  stream.strengthCos = u;
  stream.strengthSin = v;
  return stream;
}
