#include "base/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "base/file_copy.h"
#include "base/output_cleanup.h"
#include "base/output_paths.h"
#include "base/stale_temporaries.h"

namespace {

constexpr mode_t kPrivateMode = 0600;

// The mode a file created by opening it "wb" would get: 0666 less the umask.
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Waits for the exclusive lock on `fd`; a signal while waiting ends the process as usual. A file
// system without locks (ENOLCK) is no failure: the copy then goes ahead unguarded, as before.
void LockExclusively(int fd) {
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

// Ends the process after a commit that a signal asked to stop: the output is in place, so the
// code says so; the streams are flushed first, as a normal end would.
[[noreturn]] void EndAfterCompleteOutput() {
  std::fflush(nullptr);
  OutputCleanup::ExitNow(0);
}

// Flushes a folder's entries (a rename in it) to the disk. Not every file system can sync a
// folder, and the file is in place either way, so the outcome is not a failure of the output.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const std::string& path) {
  OutputCleanup::Install();
  target_ = path;
  // A name without a last component ("", "folder/") cannot take a temporary beside it.
  if (path.empty() || path.back() == '/') return OpenInPlace(path);
  if (NamesOpenFile(path, STDOUT_FILENO))
    return OpenDescriptor(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return false;
    if (!S_ISREG(info.st_mode)) return OpenInPlace(path);
    return OpenExisting(path, info);
  }
  std::string end;
  if (errno != ENOENT || !FollowDanglingLinks(path, end)) return false;
  return OpenNew(end);
}

bool OutputFile::OpenInPlace(const std::string& path) {
  stream_ = FileHandle::Open(path, "wb");
  mode_ = Mode::kInPlace;
  return static_cast<bool>(stream_);
}

bool OutputFile::OpenDescriptor(int fd) {
  OutputCleanup::Install();
  if (fd < 0) return false;
  stream_ = FileHandle(fdopen(fd, "wb"));
  mode_ = Mode::kInPlace;
  if (!stream_) close(fd);
  return static_cast<bool>(stream_);
}

bool OutputFile::OpenExisting(const std::string& path, const struct stat& info) {
  // Opening for writing without truncating is the permission check that "wb" makes.
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string name = RenamableName(path, info);
  bool renamable = !name.empty() && info.st_nlink == 1 && info.st_uid == geteuid();
  if (renamable && StartTemporaryBeside(name, info.st_mode & 07777)) {
    close(fd);
    target_ = name;
    mode_ = Mode::kRename;
    return true;
  }
  targetFd_ = fd;
  if (!StartCopyTemporary(name.empty() ? path : name)) {
    Discard();
    return false;
  }
  mode_ = Mode::kCopy;
  return true;
}

bool OutputFile::OpenNew(const std::string& name) {
  target_ = name;
  if (StartTemporaryBeside(name, NewFileMode())) {
    mode_ = Mode::kRename;
    return true;
  }
  // No temporary fits beside the new file: create the file itself now, as "wb" would, and fill
  // it from a temporary elsewhere at the end.
  {
    OutputCleanup::Hold hold;
    targetFd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (targetFd_ < 0) return false;
    createdTarget_ = true;
    OutputCleanup::Register(hold, target_.c_str());
  }
  if (!StartCopyTemporary("")) {
    Discard();
    return false;
  }
  mode_ = Mode::kCopy;
  return true;
}

bool OutputFile::StartTemporaryBeside(const std::string& name, unsigned mode) {
  const std::string folder = FolderOf(name);
  if (stuckTemporaries_.empty()) stuckTemporaries_ = RemoveStaleTemporaries(folder, name);
  return StartTemporary(TemporaryPattern(folder, name, getpid()), mode);
}

bool OutputFile::StartTemporary(const std::string& pattern, unsigned mode) {
  std::string name = pattern;
  int fd;
  {
    OutputCleanup::Hold hold;
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    temporary_ = std::move(name);
    OutputCleanup::Register(hold, temporary_.c_str());
  }
  fchmod(fd, static_cast<mode_t>(mode));
  stream_ = FileHandle(fdopen(fd, "wb"));
  if (stream_) {
    UseTemporaryBuffer();
    return true;
  }
  close(fd);
  OutputCleanup::Hold hold;
  unlink(temporary_.c_str());
  OutputCleanup::Unregister(hold, temporary_.c_str());
  temporary_.clear();
  return false;
}

void OutputFile::UseTemporaryBuffer() {
  // The C library takes the size only together with the storage: given none, it keeps its own
  // default of one file system block.
  if (!streamBuffer_)
    streamBuffer_.reset(new (std::nothrow) char[kTemporaryBufferBytes]);
  if (streamBuffer_)
    std::setvbuf(stream_.get(), streamBuffer_.get(), _IOFBF, kTemporaryBufferBytes);
}

bool OutputFile::StartCopyTemporary(const std::string& name) {
  if (!name.empty() && StartTemporaryBeside(name, kPrivateMode)) return true;
  for (const std::string& folder : OtherTemporaryFolders(tmpdir_)) {
    if (StartTemporary(TemporaryPattern(folder, target_, getpid()), kPrivateMode)) return true;
  }
  return false;
}

bool OutputFile::Commit() {
  if (!stream_) return false;
  bool written = std::fflush(stream_.get()) == 0 && !std::ferror(stream_.get());
  switch (mode_) {
    case Mode::kRename:
      return CommitRename(written);
    case Mode::kCopy:
      return CommitCopy(written);
    default:
      break;
  }
  return stream_.Close() && written;
}

bool OutputFile::CommitRename(bool written) {
  // The data reach the disk before the name does, so that a power cut leaves the old file or
  // the new one, never an empty one.
  bool ok = written && fsync(fileno(stream_.get())) == 0;
  ok = stream_.Close() && ok;
  int signo;
  {
    OutputCleanup::Hold hold;
    if (ok) ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) unlink(temporary_.c_str());
    OutputCleanup::Unregister(hold, temporary_.c_str());
    // A signal during the rename finds the new file in place.
    signo = ok ? hold.TakeSignal() : 0;
  }
  temporary_.clear();
  if (ok) SyncFolder(FolderOf(target_));
  if (signo != 0) EndAfterCompleteOutput();
  return ok;
}

bool OutputFile::CommitCopy(bool written) {
  // Another writer's copy over the same file finishes before this one starts.
  if (written) LockExclusively(targetFd_);
  bool ok = written;
  int signo;
  {
    // Signals wait until the copy is over: stopping in the middle would leave the target half
    // written.
    OutputCleanup::Hold hold;
    ok = ok && CopyOverFile(fileno(stream_.get()), targetFd_);
    ok = stream_.Close() && ok;
    ok = close(targetFd_) == 0 && ok;
    targetFd_ = -1;
    unlink(temporary_.c_str());
    OutputCleanup::Unregister(hold, temporary_.c_str());
    if (createdTarget_) {
      if (!ok) unlink(target_.c_str());
      OutputCleanup::Unregister(hold, target_.c_str());
    }
    // Ending with the signal's code would claim that the old file is still there.
    signo = ok ? hold.TakeSignal() : 0;
  }
  temporary_.clear();
  createdTarget_ = false;
  if (signo != 0) EndAfterCompleteOutput();
  return ok;
}

void OutputFile::Discard() {
  stream_ = FileHandle();
  if (targetFd_ >= 0) close(targetFd_);
  targetFd_ = -1;
  if (temporary_.empty() && !createdTarget_) return;
  OutputCleanup::Hold hold;
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    OutputCleanup::Unregister(hold, temporary_.c_str());
  }
  if (createdTarget_) {
    unlink(target_.c_str());
    OutputCleanup::Unregister(hold, target_.c_str());
  }
  temporary_.clear();
  createdTarget_ = false;
}
