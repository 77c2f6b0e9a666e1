/*
 * Forwards each call of the codec interface to a free function and keeps no state.
 */
#include "pfdtool/effect_json_codec.h"

#include "pfdtool/effect_json.h"
#include "pfdtool/effect_json_keep.h"
#include "pfdtool/effect_schema.h"
#include "pfdtool/json_text.h"

DesignJson EffectJsonCodec::ToJson(const EffectDocument& document) const {
  return EffectToJson(document);
}

std::string EffectJsonCodec::FromJson(const DesignJson& json, EffectDocument& document) const {
  return EffectFromJson(json, document);
}

std::string EffectJsonCodec::ToText(const DesignJson& json) const { return JsonText(json); }

DesignJson EffectJsonCodec::KeepFileForm(const DesignJson& file, const DesignJson& edited) const {
  // The leading :: selects the free function; without it this method would call itself without
  // end.
  return ::KeepFileForm(file, edited);
}

DesignJson EffectJsonCodec::Schema() const { return EffectSchema(); }
