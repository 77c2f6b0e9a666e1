#include "base/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode a file created by fopen "wb" would get: 0666 less the umask.
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const std::string& path) {
  target_ = path;
  struct stat info;
  bool exists = lstat(path.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return false;
  if (exists && S_ISLNK(info.st_mode)) {
    // A link to an existing file: the file it names is the one to replace, beside itself.
    if (char* resolved = realpath(path.c_str(), nullptr)) {
      target_ = resolved;
      std::free(resolved);
    }
    exists = stat(target_.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return false;
  }
  // A name without a last component ("", "folder/") cannot take a temporary beside it.
  bool named = !target_.empty() && target_.back() != '/';
  bool regular = named && exists && S_ISREG(info.st_mode);
  bool creating = named && !exists && target_ == path;
  if (regular && access(target_.c_str(), W_OK) != 0) return false;
  if (regular || creating) {
    std::string pattern = FolderOf(target_) + "/." + BaseOf(target_) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd >= 0) {
      fchmod(fd, exists ? (info.st_mode & 07777) : NewFileMode());
      stream_ = fdopen(fd, "wb");
      if (stream_ == nullptr) {
        close(fd);
        unlink(name.data());
      } else {
        temporary_ = name.data();
        return true;
      }
    }
  }
  target_ = path;
  stream_ = std::fopen(path.c_str(), "wb");
  return stream_ != nullptr;
}

bool OutputFile::Commit() {
  if (stream_ == nullptr) return false;
  bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
  ok = std::fclose(stream_) == 0 && ok;
  stream_ = nullptr;
  if (!temporary_.empty()) {
    if (ok) ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) unlink(temporary_.c_str());
    temporary_.clear();
  }
  return ok;
}

void OutputFile::Discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}
