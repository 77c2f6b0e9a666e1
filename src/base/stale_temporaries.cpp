/*
 * Walks the folder once and unlinks this user's regular files whose names carry the id of a dead
 * process, checking and unlinking relative to the one open folder.
 */
#include "base/stale_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "base/output_paths.h"

namespace {

struct FolderCloser {
  void operator()(DIR* folder) const { closedir(folder); }
};

// Signal 0 only tests for existence; another user's live process gives EPERM, so it does not count
// as gone.
bool ProcessIsGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// A regular file of this user's, not reached through a link.
bool IsOwnFile(int folder, const char* name) {
  struct stat info;
  return fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
         info.st_uid == geteuid();
}

}  // namespace

std::vector<std::string> RemoveStaleTemporaries(const std::string& folder,
                                                const std::string& target) {
  std::vector<std::string> left;
  std::unique_ptr<DIR, FolderCloser> entries(opendir(folder.c_str()));
  if (!entries) return left;
  const int fd = dirfd(entries.get());
  const pid_t self = getpid();
  const TemporaryNames names(folder, target);
  while (const dirent* entry = readdir(entries.get())) {
    const pid_t owner = names.Owner(entry->d_name);
    // Negative ids must drop out before kill sees them, as it would take them for process groups.
    if (owner < 0 || owner == self || !ProcessIsGone(owner) || !IsOwnFile(fd, entry->d_name))
      continue;
    // ENOENT means the file is already gone, which is no failure.
    if (unlinkat(fd, entry->d_name, 0) != 0 && errno != ENOENT)
      left.push_back(InFolder(folder, entry->d_name));
  }
  return left;
}
