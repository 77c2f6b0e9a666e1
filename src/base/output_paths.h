#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

// The names that the atomic output file works with: where a target really lives, and where its
// temporary may go.

// The folder part of `path` ("." when it has none, "/" for a name right under the root).
std::string FolderOf(const std::string& path);

// A mkstemp pattern for a hidden temporary in `folder` named after the file `target`:
// "." + the target's name + ".XXXXXX", the target's name cut short where needed so that the
// whole name fits the folder's limit on name length.
std::string TemporaryPattern(const std::string& folder, const std::string& target);

// The folders for a temporary that cannot go beside its target: $TMPDIR when it is set and not
// empty, then /tmp.
std::vector<std::string> OtherTemporaryFolders();

// The name by which the existing regular file `path` (whose stat is `info`) can be renamed
// over: `path` itself unless it is a symbolic link, else the file the links lead to. Empty when
// that file has no reachable name (a link into /proc to a file since deleted, for instance).
std::string RenamableName(const std::string& path, const struct stat& info);

// Follows the symbolic links from `path`, which does not resolve to an existing file, to the
// name at the end of the chain that does not exist yet; that is where opening `path` for writing
// would create the file. False for more than 40 links (a loop) or a name that cannot be examined.
[[nodiscard]] bool FollowDanglingLinks(const std::string& path, std::string& end);
