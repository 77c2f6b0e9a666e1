#pragma once

#include <optional>
#include <string>

// Reading a whole input file (a table, a JSON text) with every failure put into words, for
// messages that name the file: the file cannot be opened, it is a folder, or reading it failed
// (an unreadable special file, say).

struct FileReadFailure {
  bool opened = false;  // the file could be opened: reading it (or its kind) failed
  std::string reason;   // "it is a folder" or the system's description of the error
};

// Reads all of the file at `path` into `bytes`; the failure, when there is one.
std::optional<FileReadFailure> ReadWholeFile(const std::string& path, std::string& bytes);
