/*
 * Opens the media module with dlopen and hands out its table of functions. Get tries the paths
 * from Candidates in order and accepts the first module whose entry point returns a table of the
 * expected version. That table is cached, so later calls skip the search, whereas a failed call
 * leaves both fields null and the next one searches again.
 */
#include "pfdtool/media_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <vector>

namespace {

// Where the module may be: beside the program, then in the install's library folder.
std::vector<std::string> Candidates() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  const std::string program(buffer, static_cast<std::size_t>(length));
  const std::string folder = program.substr(0, program.rfind('/') + 1);
  const std::string installed = FLOWTAB_MEDIA_DIR;
  // A relative FLOWTAB_MEDIA_DIR counts from the parent of the program's folder: "lib/m" for
  // /opt/bin/pfdtool becomes /opt/bin/../lib/m.
  const std::string library = installed.front() == '/' ? installed : folder + "../" + installed;
  return {folder + kMediaModuleName, library + "/" + kMediaModuleName};
}

}  // namespace

MediaLoader::~MediaLoader() {
  if (handle_ != nullptr) dlclose(handle_);
}

const MediaFunctions* MediaLoader::Get(std::string& error) {
  if (functions_ != nullptr) return functions_;
  std::string reasons;
  for (const std::string& path : Candidates()) {
    // An absent file leaves `reasons` empty, which is how the final message tells "not found" from
    // "found but refused".
    if (access(path.c_str(), F_OK) != 0) continue;
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle_ == nullptr) {
      reasons = dlerror();
      continue;
    }
    using Entry = const MediaFunctions* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle_, kMediaEntryName));
    const MediaFunctions* functions = entry != nullptr ? entry() : nullptr;
    if (functions != nullptr && functions->version == kMediaFunctionsVersion) {
      functions_ = functions;
      return functions_;
    }
    reasons = path + " is not this pfdtool's sound and video module";
    dlclose(handle_);
    // Cleared so that the destructor does not close this handle a second time.
    handle_ = nullptr;
  }
  error = reasons.empty() ? std::string("no ") + kMediaModuleName + " beside pfdtool or in " +
                                FLOWTAB_MEDIA_DIR
                          : reasons;
  return nullptr;
}
