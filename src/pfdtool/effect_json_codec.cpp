#include "pfdtool/effect_json_codec.h"

#include "effect_json/effect_json.h"
#include "effect_json/json_text.h"

DesignJson EffectJsonCodec::ToJson(const EffectDocument& document) const {
  return EffectToJson(document);
}

std::string EffectJsonCodec::FromJson(const DesignJson& json, EffectDocument& document) const {
  return EffectFromJson(json, document);
}

std::string EffectJsonCodec::ToText(const DesignJson& json) const { return JsonText(json); }
