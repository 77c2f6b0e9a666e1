#pragma once

#include <string>

#include "design/design_json.h"

class EffectDocument;

// How the designer turns an effect into its JSON form and back. The front end supplies the form
// that pfdtool dump and build use, so the page edits exactly what those commands read and write.
class EffectCodec {
 public:
  virtual ~EffectCodec() = default;

  // The JSON form of `document`: every stored field, and the derived constants read-only.
  virtual DesignJson ToJson(const EffectDocument& document) const = 0;
  // Fills `document`, a newly constructed one, from `json`. Returns "" on success, otherwise
  // "<key path>: <problem>"; the document must then not be used.
  virtual std::string FromJson(const DesignJson& json, EffectDocument& document) const = 0;
  // `json` as the text of a .json effect file, without a final line break.
  virtual std::string ToText(const DesignJson& json) const = 0;
  // `file`, a JSON effect as its author wrote it, changed to hold `edited` (a full JSON form)
  // with its key order, unknown keys and left-out defaults kept; it builds to `edited`.
  virtual DesignJson KeepFileForm(const DesignJson& file, const DesignJson& edited) const = 0;
  // The JSON Schema of the form, with a one-line description of every key.
  virtual DesignJson Schema() const = 0;
};

// The effect's JSON form as the designer keeps it: ToJson without the "complete" marker, which
// only says how a file load went and means nothing for a document built from JSON.
DesignJson DocumentJson(const EffectCodec& codec, const EffectDocument& document);
