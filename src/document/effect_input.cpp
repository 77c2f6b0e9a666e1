#include "document/effect_input.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/file_handle.h"
#include "document/effect_document.h"

Status ReadEffectInput(const std::string& path, EffectDocument& document) {
  const FileHandle stream = FileHandle::Open(path, "rb");
  if (!stream) {
    return Status::Failure(StatusCode::kUnreadable,
                           "cannot open effect file '" + path + "': " + std::strerror(errno));
  }
  errno = 0;
  document.Load(stream.get());
  if (std::ferror(stream.get()) != 0) {
    return Status::Failure(StatusCode::kUnreadable,
                           "cannot read effect file '" + path + "': " + std::strerror(errno));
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
    if (std::tolower(static_cast<unsigned char>(path[start + i])) != extension[i]) return false;
  }
  return true;
}
