#pragma once

#include <string>

class EffectDocument;

// The one reader of effects for every pfdtool command. An effect is read by its content, not
// its name: a text whose first byte other than JSON white space is '{' is the JSON form, and
// anything else an effect file (whose version word, 1, never begins that way). The name "-"
// reads standard input.

// How reading an effect went.
enum class EffectInput { kLoaded, kUnreadable, kIncomplete, kInvalidJson };

// Which form the effect was in.
enum class EffectForm { kEffectFile, kJson };

// Loads the effect at `path` ("-" for standard input) into `document`, a newly constructed one.
// Unreadable covers a file that cannot be opened or read (a folder, for instance); incomplete
// an effect file that is cut short or has a bad version word or element kind (the document
// then holds what was loaded); invalid JSON a JSON text that pfdtool build would refuse. On
// failure, `error` holds a one-line reason naming the input. `form`, when given, receives the
// form the content was in.
EffectInput ReadEffectInput(const std::string& path, EffectDocument& document, std::string& error,
                            EffectForm* form = nullptr);

// The bytes at `path`, or standard input for "-", read to their end. False, with a one-line
// reason naming the input in `error`, when the input cannot be opened or read.
bool ReadInputText(const std::string& path, std::string& text, std::string& error);

// How messages name the input at `path`: the path itself, or "standard input" for "-".
std::string InputName(const std::string& path);

// Whether the file name ends in `extension` (".gif", say), in any case.
bool HasExtension(const std::string& path, const std::string& extension);
