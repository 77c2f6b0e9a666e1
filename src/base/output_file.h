#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/file_handle.h"

// A file written whole or not at all, as flowtab writes tables and pfdtool effect files.
// Open fails exactly where opening the target with "wb" would fail (a link loop included), and
// while the output is written the target keeps its old content:
// - a regular file of the user's own with one link, and a new file, are written to a hidden
//   temporary beside the target and renamed over it once complete and on the disk;
// - where no temporary can be made beside it, and for a file with several links or another
//   owner (a rename would cut the link or change the owner), the output is completed in a
//   temporary (beside it, else in the folder TMPDIR names, else in /tmp) and then copied over
//   the target;
// - devices and pipes are written in place, and the file on standard output (by device and
//   inode) straight into descriptor 1, so that `>>` appends and a shell group keeps its order.
// A link to a file that does not exist yet creates that file and leaves the link alone. The
// temporary (and a target the copy path created) is removed on failure, on destruction without
// Commit and when SIGINT, SIGTERM or SIGHUP end the process (see OutputCleanup). A temporary's
// name carries the process id, and opening a target removes the temporaries beside it that
// processes since gone (ended by SIGKILL, say) left there.
// Copies over one target take an exclusive lock on it (flock), so that concurrent writers follow
// one another and each leaves one whole file. A copy cannot be undone half way: SIGKILL or a
// power cut during it leaves the target partly overwritten (at its new length, the rest of it
// old bytes or zeros). SIGINT, SIGTERM or SIGHUP during the copy (or the rename) wait for its
// end; the process then ends at once, with exit code 0 when the new file is in place.
class OutputFile {
 public:
  // `tmpdir`: the folder TMPDIR names, as the front end found it (empty when unset).
  explicit OutputFile(std::string tmpdir) : tmpdir_(std::move(tmpdir)) {}
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // A temporary is written in pieces of this size (stdio's default is the file system's block,
  // 4 KB): a Winamp table then takes 19 write calls instead of 300.
  static constexpr std::size_t kTemporaryBufferBytes = std::size_t{64} << 10;

  [[nodiscard]] bool Open(const std::string& path);
  // Writes straight into the open descriptor `fd`, which it takes over, as it stands: at its
  // offset, appending where it was opened for appending. Commit only flushes the stream.
  [[nodiscard]] bool OpenDescriptor(int fd);
  std::FILE* stream() const { return stream_.get(); }
  // Flushes the stream, puts the finished file in place and closes everything. Returns false,
  // leaving a regular target as it was, when any write, flush or the rename fails (a failure in
  // the middle of the final copy, which a full disk cannot cause, may leave it partly written).
  [[nodiscard]] bool Commit();
  // Stale temporaries that Open found beside the target and could not remove.
  const std::vector<std::string>& stuckTemporaries() const { return stuckTemporaries_; }

 private:
  enum class Mode { kNone, kInPlace, kRename, kCopy };

  bool OpenInPlace(const std::string& path);
  bool OpenExisting(const std::string& path, const struct stat& info);
  bool OpenNew(const std::string& name);
  // Removes what dead processes left beside `name`, then starts a temporary there.
  bool StartTemporaryBeside(const std::string& name, unsigned mode);
  // Creates and registers a temporary from `pattern` with `mode` and opens the stream on it.
  bool StartTemporary(const std::string& pattern, unsigned mode);
  // Gives the temporary's stream a buffer of kTemporaryBufferBytes (where memory allows).
  void UseTemporaryBuffer();
  // A temporary beside `name` (when it is known), else in the other temporary folders.
  bool StartCopyTemporary(const std::string& name);
  bool CommitRename(bool written);
  bool CommitCopy(bool written);
  // Closes the stream and removes the temporary and a target the copy path created.
  void Discard();

  std::string tmpdir_;
  Mode mode_ = Mode::kNone;
  std::string target_;
  std::string temporary_;
  // The temporary's stream buffer: declared before the stream, so that it outlives it.
  std::unique_ptr<char[]> streamBuffer_;
  FileHandle stream_;
  // The copy path's target, opened for writing without being truncated.
  int targetFd_ = -1;
  // The copy path created the target itself, so a failure removes it again.
  bool createdTarget_ = false;
  std::vector<std::string> stuckTemporaries_;
};
