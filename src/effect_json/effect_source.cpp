/*
 * Turns the bytes of an input into a loaded effect by way of the effect file format. ReadAnyEffect
 * gets the whole input from ReadInputText and asks LooksLikeJsonText which form it is. JSON is
 * parsed into a scratch document and saved back over the same string as effect file bytes; an
 * effect file skips that step. Both then go through one BinaryReader load into the caller's
 * document.
 */
#include "effect_json/effect_source.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/binary_reader.h"
#include "base/file_handle.h"
#include "base/memory_stream.h"
#include "base/whole_file.h"
#include "document/effect_document.h"
#include "effect_json/effect_json_reader.h"

bool LooksLikeJsonText(const std::string& text) {
  // Empty or all-blank text gives npos, which has to be ruled out before the byte is looked at.
  const std::size_t first = text.find_first_not_of(" \t\n\r");
  return first != std::string::npos && text[first] == '{';
}

std::string InputName(const std::string& path) { return path == "-" ? "standard input" : path; }

Status ReadInputText(const std::string& path, std::string& text) {
  FileHandle file;
  const bool standard = path == "-";
  if (!standard) {
    file = FileHandle::Open(path, "rb");
    if (!file) {
      return Status::Failure(StatusCode::kCannotOpen,
                             "cannot open effect file '" + path + "': " + std::strerror(errno));
    }
  }
  const Status read = ReadWholeStream(standard ? stdin : file.get(), text, kMaxEffectInputBytes);
  if (read.ok()) return read;
  std::string message = "cannot read effect file '" + InputName(path);
  message += "': ";
  message += read.message();
  return Status::Failure(StatusCode::kCannotRead, message);
}

Status ReadAnyEffect(const std::string& path, EffectDocument& document, EffectForm* form) {
  std::string text;
  if (Status read = ReadInputText(path, text); !read.ok()) return read;
  const bool json = LooksLikeJsonText(text);
  // Set before anything is parsed, so a caller that gets kInvalid or kIncomplete still learns the
  // form; after a failed read it is left untouched.
  if (form != nullptr) *form = json ? EffectForm::kJson : EffectForm::kEffectFile;
  if (json) {
    // The effect file pfdtool build would write is what the command then reads, so JSON gives
    // the same result as the file built from it.
    auto parsed = std::make_unique<EffectDocument>();
    const std::vector<JsonProblem> problems = ReadEffectJsonProblems(text, *parsed);
    if (!problems.empty()) {
      std::string message = '\'' + InputName(path);
      message += "' is not a valid effect: ";
      message += problems.front().Text();
      if (problems.size() > 1) {
        message += " (and ";
        message += std::to_string(problems.size() - 1);
        message += " more; pfdtool build lists them all)";
      }
      return Status::Failure(StatusCode::kInvalid, message);
    }
    auto save = [&parsed](std::FILE* memory) { return parsed->Save(memory); };
    // Replaces the JSON in `text`. The reader below takes the string's pointer and size, so it
    // must be made after this.
    if (!WriteToMemory(save, text)) throw std::bad_alloc();
  }
  BinaryReader reader(text.data(), text.size());
  document.Load(reader);
  if (!document.IsComplete()) {
    std::string message = '\'' + InputName(path);
    message += "' is not a complete effect file: ";
    message += document.LastLoad().Describe();
    return Status::Failure(StatusCode::kIncomplete, message);
  }
  return Status::Ok();
}
