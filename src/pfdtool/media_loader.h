#pragma once

#include <string>

#include "preview/media_module.h"

// Loads the media module (preview/media_module.h) on first use and keeps it until the loader
// goes (it is never unmapped, so what it made may outlive the loader). The module is looked for
// beside the running program (a build tree), then in flowtab's library folder of the install
// that holds the program's folder (FLOWTAB_MEDIA_DIR under its prefix).
class MediaLoader {
 public:
  MediaLoader() = default;
  ~MediaLoader();
  MediaLoader(const MediaLoader&) = delete;
  MediaLoader& operator=(const MediaLoader&) = delete;

  // The module's entry points; null, with the reason in `error`, when it cannot be loaded.
  const MediaFunctions* Get(std::string& error);

 private:
  void* handle_ = nullptr;
  const MediaFunctions* functions_ = nullptr;
};
