/*
 * Loads an effect file opened in binary mode and sorts the outcome into loaded, unreadable or
 * incomplete, testing for a stream error first.
 */
#include "pfdtool/effect_input.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "document/effect_document.h"

EffectInput ReadEffectInput(const std::string& path, EffectDocument& document, std::string& error) {
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) {
    error = "cannot open effect file '" + path + "': " + std::strerror(errno);
    return EffectInput::kUnreadable;
  }
  errno = 0;
  document.Load(stream);
  const bool failed = std::ferror(stream) != 0;
  // Saved before fclose, which may change errno; it was cleared before loading so that no older
  // error is reported.
  const int readError = errno;
  std::fclose(stream);
  if (failed) {
    error = "cannot read effect file '" + path + "': " + std::strerror(readError);
    return EffectInput::kUnreadable;
  }
  if (!document.IsComplete()) {
    error = "'" + path + "' is not a complete effect file: " + document.LastLoad().Describe();
    return EffectInput::kIncomplete;
  }
  return EffectInput::kLoaded;
}
