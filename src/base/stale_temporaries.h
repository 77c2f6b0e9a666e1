#pragma once

#include <string>
#include <vector>

// Temporaries of an output file that a run ended by SIGKILL (or a power cut) left behind: the
// files of `target` in `folder` whose names follow TemporaryPattern, that this user owns and
// whose process no longer exists. Files of live processes and every other name are left alone.

// Removes those files and returns the paths of the ones that could not be removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& folder,
                                                const std::string& target);
