#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

// The names that the atomic output file works with: where a target really lives, and where its
// temporary may go.

// The folder part of `path` ("." when it has none, "/" for a name right under the root).
std::string FolderOf(const std::string& path);

// `name` inside `folder`.
std::string InFolder(const std::string& folder, const std::string& name);

// A mkstemp pattern for a hidden temporary in `folder` named after the file `target` and made
// by process `pid`: "." + the target's name + "." + pid + ".XXXXXX", the target's name cut short
// where needed so that the name fits the folder's limit on name length whatever the pid.
std::string TemporaryPattern(const std::string& folder, const std::string& target, pid_t pid);

// The process id in `name` (a name within a folder) when it is a temporary of `target` made
// from TemporaryPattern in `folder`; -1 for any other name.
pid_t TemporaryOwner(const std::string& folder, const std::string& target, const std::string& name);

// TemporaryOwner for many names of one folder and target: the folder's limit on name length is
// asked for once, not once per name.
class TemporaryNames {
 public:
  TemporaryNames(const std::string& folder, const std::string& target);
  pid_t Owner(const std::string& name) const;

 private:
  std::string stem_;
};

// The folder TMPDIR names as `lookup` (the front end's std::getenv) finds it; empty when unset.
std::string TmpdirFrom(char* (*lookup)(const char* name));

// The folders for a temporary that cannot go beside its target: `tmpdir` (the folder TMPDIR
// names, as the front end found it) when it is not empty, then /tmp.
std::vector<std::string> OtherTemporaryFolders(const std::string& tmpdir);

// The name by which the existing regular file `path` (whose stat is `info`) can be renamed
// over: `path` itself unless it is a symbolic link, else the file the links lead to. Empty when
// that file has no reachable name (a link into /proc to a file since deleted, for instance).
std::string RenamableName(const std::string& path, const struct stat& info);

// Follows the symbolic links from `path`, which does not resolve to an existing file, to the
// name at the end of the chain that does not exist yet; that is where opening `path` for writing
// would create the file. False for more than 40 links (a loop) or a name that cannot be examined.
[[nodiscard]] bool FollowDanglingLinks(const std::string& path, std::string& end);

// True when `path` names the file open on descriptor `fd` (the same device and inode) and that
// file is a regular file, a pipe, a socket or a terminal: an output that belongs in that stream.
bool NamesOpenFile(const std::string& path, int fd);

// True when the two paths name the same existing file (the same device and inode).
bool NameTheSameFile(const std::string& first, const std::string& second);
