#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "base/file_handle.h"

// A file written whole or not at all, as flowtab writes tables and pfdtool effect files.
// Open fails exactly where opening the target with "wb" would fail (a link loop included), and
// while the output is written the target keeps its old content:
// - a regular file of the user's own with one link, and a new file, are written to a hidden
//   temporary beside the target and renamed over it once complete and on the disk;
// - where no temporary can be made beside it, and for a file with several links or another
//   owner (a rename would cut the link or change the owner), the output is completed in a
//   temporary (beside it, else in $TMPDIR, else in /tmp) and then copied over the target;
// - devices and pipes are written in place.
// A link to a file that does not exist yet creates that file and leaves the link alone. The
// temporary (and a target the copy path created) is removed on failure, on destruction without
// Commit and when SIGINT, SIGTERM or SIGHUP end the process (see OutputCleanup).
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  [[nodiscard]] bool Open(const std::string& path);
  std::FILE* stream() const { return stream_.get(); }
  // Flushes the stream, puts the finished file in place and closes everything. Returns false,
  // leaving a regular target as it was, when any write, flush or the rename fails (a failure in
  // the middle of the final copy, which a full disk cannot cause, may leave it partly written).
  [[nodiscard]] bool Commit();

 private:
  enum class Mode { kNone, kInPlace, kRename, kCopy };

  bool OpenInPlace(const std::string& path);
  bool OpenExisting(const std::string& path, const struct stat& info);
  bool OpenNew(const std::string& name);
  // Creates and registers a temporary from `pattern` with `mode` and opens the stream on it.
  bool StartTemporary(const std::string& pattern, unsigned mode);
  // A temporary beside `name` (when it is known), else in the other temporary folders.
  bool StartCopyTemporary(const std::string& name);
  bool CommitRename(bool written);
  bool CommitCopy(bool written);
  // Closes the stream and removes the temporary and a target the copy path created.
  void Discard();

  Mode mode_ = Mode::kNone;
  std::string target_;
  std::string temporary_;
  FileHandle stream_;
  // The copy path's target, opened for writing without being truncated.
  int targetFd_ = -1;
  // The copy path created the target itself, so a failure removes it again.
  bool createdTarget_ = false;
};
