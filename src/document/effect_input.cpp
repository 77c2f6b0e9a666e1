/*
 * Opens an effect file, loads it and turns each way it can fail into a status. LoadEffectFile
 * reports only opening and reading errors, and ReadEffectInput adds the path to those messages and
 * then also demands a complete document.
 */
#include "document/effect_input.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/file_handle.h"
#include "document/effect_document.h"

Status LoadEffectFile(const std::string& path, EffectDocument& document) {
  FileHandle stream;
  if (Status opened = OpenForReading(path, stream); !opened.ok()) return opened;
  // Cleared so that the reason given below cannot be a value left by an earlier call.
  errno = 0;
  document.Load(stream.get());
  // Reaching the end of a file is not a stream error, so a file cut short still returns Ok here.
  if (std::ferror(stream.get()) != 0) {
    return Status::Failure(StatusCode::kCannotRead, std::strerror(errno));
  }
  return Status::Ok();
}

Status ReadEffectInput(const std::string& path, EffectDocument& document) {
  const Status loaded = LoadEffectFile(path, document);
  if (loaded.code() == StatusCode::kCannotOpen) {
    return Status::Failure(loaded.code(),
                           "cannot open effect file '" + path + "': " + loaded.message());
  }
  if (!loaded.ok()) {
    return Status::Failure(loaded.code(),
                           "cannot read effect file '" + path + "': " + loaded.message());
  }
  if (!document.IsComplete()) {
    return Status::Failure(
        StatusCode::kIncomplete,
        "'" + path + "' is not a complete effect file: " + document.LastLoad().Describe());
  }
  return Status::Ok();
}

bool HasExtension(const std::string& path, const std::string& extension) {
  if (path.size() < extension.size()) return false;
  const std::size_t start = path.size() - extension.size();
  for (std::size_t i = 0; i < extension.size(); ++i) {
    // Only the path's character is lowered, so the extension must be given in lower case. The cast
    // is needed because tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(path[start + i])) != extension[i]) return false;
  }
  return true;
}
