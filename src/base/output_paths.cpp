/*
 * Works out the names that an output file and its temporary go by, asking the file system about
 * links, limits and identity without creating, renaming or removing anything. Building a
 * temporary's name and reading a pid back out of one start from the same stem, so a change to the
 * stem or the suffix has to suit both. Links are split by case: one function takes a path that
 * exists, another a chain that ends at a missing name. Failure comes back as an empty string,
 * false or -1.
 */
#include "base/output_paths.h"

#include <limits.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace {

constexpr long kDefaultNameMax = 255;
constexpr int kMaxLinks = 40;
constexpr char kTemporarySuffix[] = ".XXXXXX";
// The most digits a process id can have, so that the cut name does not depend on the pid.
constexpr std::size_t kPidDigits = 10;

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
    // readlink adds no terminator and cuts a long text silently, so a completely filled buffer may
    // hold only part of it. The buffer doubles until there is room to spare.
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
  // Cutting at position 0 would turn the folder of "/out.tab" into an empty string.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

namespace {

// "." + the target's name, cut so that the pid, the suffix and the dots fit the folder's limit.
std::string TemporaryStem(const std::string& folder, const std::string& target) {
  long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
  // pathconf gives -1 both on failure and where there is no limit.
  if (nameMax <= 0) nameMax = kDefaultNameMax;
  // Two dots, ten digits and the seven characters of the suffix make 19, which leaves 236 of 255
  // bytes for the target's name. sizeof also counts the closing null, hence the - 1.
  const std::size_t fixed = 1 + 1 + kPidDigits + sizeof kTemporarySuffix - 1;
  std::string base = BaseOf(target);
  // Tested first, since the unsigned subtraction below would wrap round for so small a limit.
  if (static_cast<std::size_t>(nameMax) <= fixed) {
    base.clear();
  } else if (base.size() > static_cast<std::size_t>(nameMax) - fixed) {
    base.resize(static_cast<std::size_t>(nameMax) - fixed);
  }
  return "." + base + ".";
}

}  // namespace

std::string InFolder(const std::string& folder, const std::string& name) {
  return (folder == "/" ? "" : folder) + "/" + name;
}

std::string TemporaryPattern(const std::string& folder, const std::string& target, pid_t pid) {
  return InFolder(folder, TemporaryStem(folder, target) + std::to_string(pid) + kTemporarySuffix);
}

pid_t TemporaryOwner(const std::string& folder, const std::string& target,
                     const std::string& name) {
  return TemporaryNames(folder, target).Owner(name);
}

TemporaryNames::TemporaryNames(const std::string& folder, const std::string& target)
    : stem_(TemporaryStem(folder, target)) {}

pid_t TemporaryNames::Owner(const std::string& name) const {
  const std::string& stem = stem_;
  const std::size_t random = sizeof kTemporarySuffix - 2;
  // The shortest match is the stem, one digit, a dot and six characters. This also keeps the
  // subtractions below from wrapping.
  if (name.size() < stem.size() + 2 + random || !name.starts_with(stem)) return -1;
  // Counted from the end: ".t.tab.1234.aB3xY9" has 18 characters, so the dot is at 11 and the
  // digits fill 7 to 10.
  const std::size_t dot = name.size() - random - 1;
  if (name[dot] != '.') return -1;
  const std::string digits = name.substr(stem.size(), dot - stem.size());
  if (digits.empty() || digits.size() > kPidDigits || digits.front() == '0') return -1;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  }
  for (std::size_t i = dot + 1; i < name.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return -1;
  }
  // Ten digits at most always fit a long long, so stoll cannot overflow; pid_t may be narrower, so
  // the range is tested before the cast.
  const long long pid = std::stoll(digits);
  return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : -1;
}

std::string TmpdirFrom(char* (*lookup)(const char* name)) {
  const char* tmpdir = lookup("TMPDIR");
  return tmpdir != nullptr ? tmpdir : "";
}

std::vector<std::string> OtherTemporaryFolders(const std::string& tmpdir) {
  std::vector<std::string> folders;
  if (!tmpdir.empty()) folders.push_back(tmpdir);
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
  // The text of a link under /proc may no longer name the file it opens, so the resolved name
  // counts only when it leads to the device and inode in `info`.
  if (stat(name.c_str(), &found) != 0 || found.st_dev != info.st_dev || found.st_ino != info.st_ino)
    return "";
  return name;
}

bool FollowDanglingLinks(const std::string& path, std::string& end) {
  std::string current = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0) {
      // Only a missing name ends the chain well; `end` is left alone on every failure.
      if (errno != ENOENT) return false;
      end = current;
      return true;
    }
    std::string content;
    if (!S_ISLNK(info.st_mode) || !ReadLink(current, content) || content.empty()) return false;
    // A relative link counts from the folder that holds it: "second" read from "/d/first" becomes
    // "/d/second".
    current = content.front() == '/' ? content : FolderOf(current) + "/" + content;
  }
  return false;
}

bool NamesOpenFile(const std::string& path, int fd) {
  struct stat open;
  struct stat named;
  if (fstat(fd, &open) != 0 || stat(path.c_str(), &named) != 0) return false;
  // A character device that is not a terminal, such as /dev/null, gives false even when the path
  // names it.
  const bool stream =
      S_ISREG(open.st_mode) || S_ISFIFO(open.st_mode) || S_ISSOCK(open.st_mode) || isatty(fd) == 1;
  return stream && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool NameTheSameFile(const std::string& first, const std::string& second) {
  struct stat one;
  struct stat two;
  return stat(first.c_str(), &one) == 0 && stat(second.c_str(), &two) == 0 &&
         one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}
