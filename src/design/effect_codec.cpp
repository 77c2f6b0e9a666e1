/*
 * Drops the load marker from the codec's form; erasing an absent key does nothing.
 */
#include "design/effect_codec.h"

#include "document/effect_document.h"

DesignJson DocumentJson(const EffectCodec& codec, const EffectDocument& document) {
  DesignJson json = codec.ToJson(document);
  json.erase("complete");
  return json;
}
