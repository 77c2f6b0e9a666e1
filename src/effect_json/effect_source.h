#pragma once

#include <cstddef>
#include <string>

#include "base/status.h"

class EffectDocument;

// The one reader of effects for every pfdtool command. An effect is read by its content, not
// its name: a text whose first byte other than JSON white space is '{' is the JSON form, and
// anything else an effect file (whose version word, 1, never begins that way). The name "-"
// reads standard input.

// Which form an effect was in.
enum class EffectForm { kEffectFile, kJson };

// Whether `text` is the JSON form: its first byte other than JSON white space is '{'.
bool LooksLikeJsonText(const std::string& text);

// How messages name the input at `path`: the path itself, or "standard input" for "-".
std::string InputName(const std::string& path);

// No effect comes near this size: a larger input is refused rather than read on.
inline constexpr std::size_t kMaxEffectInputBytes = std::size_t{256} << 20;

// The bytes at `path`, or standard input for "-", read to their end. Fails with kCannotOpen or
// kCannotRead and a one-line reason naming the input; kCannotRead too for an input of more than
// kMaxEffectInputBytes.
Status ReadInputText(const std::string& path, std::string& text);

// Loads the effect at `path` ("-" for standard input) into `document`, a newly constructed one,
// JSON read as the effect file pfdtool build would write of it, so that both give the same.
// Fails with kCannotOpen or kCannotRead; kIncomplete for an effect file cut short or with a bad
// version word or element kind (the document then holds what was loaded); kInvalid for JSON
// that pfdtool build would refuse. The message is one line naming the input. `form`, when
// given, receives the form the content was in.
Status ReadAnyEffect(const std::string& path, EffectDocument& document, EffectForm* form = nullptr);
