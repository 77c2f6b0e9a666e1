// The media module's entry point (see media_module.h): the only symbol pfdtool looks up in it.

#include "preview/media_module.h"

extern "C" __attribute__((visibility("default"))) const MediaFunctions* flowtab_media_functions() {
  return &LinkedMediaFunctions();
}
