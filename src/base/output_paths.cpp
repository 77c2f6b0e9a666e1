#include "base/output_paths.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr long kDefaultNameMax = 255;
constexpr int kMaxLinks = 40;
constexpr char kTemporarySuffix[] = ".XXXXXX";

std::string BaseOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The content of the symbolic link `path`; false when it cannot be read.
bool ReadLink(const std::string& path, std::string& content) {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      content.assign(buffer.data(), static_cast<std::size_t>(length));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string TemporaryPattern(const std::string& folder, const std::string& target) {
  long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = kDefaultNameMax;
  const std::size_t fixed = 1 + sizeof kTemporarySuffix - 1;
  std::string base = BaseOf(target);
  if (static_cast<std::size_t>(nameMax) <= fixed) {
    base.clear();
  } else if (base.size() > static_cast<std::size_t>(nameMax) - fixed) {
    base.resize(static_cast<std::size_t>(nameMax) - fixed);
  }
  return (folder == "/" ? "" : folder) + "/." + base + kTemporarySuffix;
}

std::vector<std::string> OtherTemporaryFolders() {
  std::vector<std::string> folders;
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir != '\0') folders.emplace_back(tmpdir);
  folders.emplace_back("/tmp");
  return folders;
}

std::string RenamableName(const std::string& path, const struct stat& info) {
  struct stat own;
  if (lstat(path.c_str(), &own) != 0) return "";
  if (!S_ISLNK(own.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return "";
  std::string name = resolved;
  std::free(resolved);
  struct stat found;
  if (stat(name.c_str(), &found) != 0 || found.st_dev != info.st_dev || found.st_ino != info.st_ino)
    return "";
  return name;
}

bool FollowDanglingLinks(const std::string& path, std::string& end) {
  std::string current = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0) {
      if (errno != ENOENT) return false;
      end = current;
      return true;
    }
    std::string content;
    if (!S_ISLNK(info.st_mode) || !ReadLink(current, content) || content.empty()) return false;
    current = content.front() == '/' ? content : FolderOf(current) + "/" + content;
  }
  return false;
}
