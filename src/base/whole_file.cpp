#include "base/whole_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

std::optional<FileReadFailure> ReadWholeFile(const std::string& path, std::string& bytes) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return FileReadFailure{false, std::strerror(errno)};
  struct stat info;
  if (fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode))
    return FileReadFailure{true, "it is a folder"};
  bytes.clear();
  char block[kBlock];
  for (;;) {
    errno = 0;
    const std::size_t got = std::fread(block, 1, sizeof block, file.get());
    bytes.append(block, got);
    if (got < sizeof block) break;
  }
  if (std::ferror(file.get())) {
    const int error = errno;
    return FileReadFailure{true, error != 0 ? std::strerror(error) : "read error"};
  }
  return std::nullopt;
}
