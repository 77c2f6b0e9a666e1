#pragma once

#include "design/effect_codec.h"

// The designer's view of the JSON form that pfdtool dump and build use (effect_json.h), so the
// design page reads, checks and writes effects exactly as those commands do.
class EffectJsonCodec : public EffectCodec {
 public:
  DesignJson ToJson(const EffectDocument& document) const override;
  std::string FromJson(const DesignJson& json, EffectDocument& document) const override;
  std::string ToText(const DesignJson& json) const override;
  DesignJson KeepFileForm(const DesignJson& file, const DesignJson& edited) const override;
  DesignJson Schema() const override;
};
