#include "pfdtool/effect_input.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base/binary_reader.h"
#include "design/effect_file.h"
#include "design/memory_stream.h"
#include "document/effect_document.h"
#include "pfdtool/effect_json_reader.h"

namespace {

// Reads `stream` to its end into `text`; false when a read fails.
bool ReadToEnd(std::FILE* stream, std::string& text) {
  char buffer[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, stream);
    text.append(buffer, got);
    if (got < sizeof buffer) return std::ferror(stream) == 0;
  }
}

}  // namespace

std::string InputName(const std::string& path) { return path == "-" ? "standard input" : path; }

bool ReadInputText(const std::string& path, std::string& text, std::string& error) {
  const bool standard = path == "-";
  std::FILE* stream = standard ? stdin : std::fopen(path.c_str(), "rb");
  if (stream == nullptr) {
    error = "cannot open effect file '" + path + "': " + std::strerror(errno);
    return false;
  }
  errno = 0;
  const bool read = ReadToEnd(stream, text);
  const int readError = errno;
  if (!standard) std::fclose(stream);
  if (!read) {
    error = "cannot read effect file '" + InputName(path) + "': " + std::strerror(readError);
  }
  return read;
}

EffectInput ReadEffectInput(const std::string& path, EffectDocument& document, std::string& error,
                            EffectForm* form) {
  std::string text;
  if (!ReadInputText(path, text, error)) return EffectInput::kUnreadable;
  const bool json = LooksLikeJsonText(text);
  if (form != nullptr) *form = json ? EffectForm::kJson : EffectForm::kEffectFile;
  if (json) {
    // The effect file pfdtool build would write is what the command then reads, so JSON gives
    // the same result as the file built from it.
    auto parsed = std::make_unique<EffectDocument>();
    const std::vector<JsonProblem> problems = ReadEffectJsonText(text, *parsed);
    if (!problems.empty()) {
      error = "'" + InputName(path) + "' is not a valid effect: " + problems.front().Text() +
              (problems.size() > 1 ? " (and " + std::to_string(problems.size() - 1) +
                                         " more; pfdtool build lists them all)"
                                   : "");
      return EffectInput::kInvalidJson;
    }
    auto save = [&parsed](std::FILE* memory) { return parsed->Save(memory); };
    if (!WriteToMemory(save, text)) throw std::bad_alloc();
  }
  BinaryReader reader(text.data(), text.size());
  document.Load(reader);
  if (!document.IsComplete()) {
    error = "'" + InputName(path) +
            "' is not a complete effect file: " + document.LastLoad().Describe();
    return EffectInput::kIncomplete;
  }
  return EffectInput::kLoaded;
}

bool HasExtension(const std::string& path, const std::string& extension) {
  if (path.size() < extension.size()) return false;
  const std::size_t start = path.size() - extension.size();
  for (std::size_t i = 0; i < extension.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(path[start + i])) != extension[i]) return false;
  }
  return true;
}
