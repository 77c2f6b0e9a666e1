#pragma once

#include <vector>

#include "base/status.h"
#include "effect_json/json_fields.h"
#include "effect_json/json_values.h"

class EffectDocument;

// The JSON form of an effect file, in which designers read and write effects. Every field the
// file stores appears under its own name, in file order, encoded as json_values.h gives; this
// file's field list is the only one, so the two directions cannot drift apart.

// The document as JSON: every stored field, each element's derived constants as a read-only
// "derived" object, and a leading "complete": false when the document's last Load stopped early.
EffectJson EffectToJson(const EffectDocument& document);

// Fills `document`, a newly constructed one, from `json`. A key left out keeps the value of a
// new document or element; each element is Set from its strength, position (and angle), and
// the envelope centres given in the JSON are then stored as given (those left out stay on the
// position). "derived", "complete" and "$schema" (which points an editor at the schema) are
// ignored. A list kind outside 0 to 3 is taken for a list without items and refused for one with
// items. Returns every problem found, each naming its key path, in the order the keys were
// read (the unknown keys last); none on success. With problems, the document is partly
// filled and must not be saved.
std::vector<JsonProblem> EffectProblemsFromJson(const EffectJson& json, EffectDocument& document);

// The same, failing (kInvalid) with the first problem as "<key path>: <problem>".
Status EffectFromJson(const EffectJson& json, EffectDocument& document);

// The JSON form as the design page keeps it: EffectToJson without the "complete" marker, which
// only says how a file load went and means nothing for a document built from JSON.
EffectJson DocumentJson(const EffectDocument& document);
