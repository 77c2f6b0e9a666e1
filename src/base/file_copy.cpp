/*
 * Copies one open file over another in blocks at explicit offsets, so the descriptors' own
 * positions neither matter nor move. The size is taken once and bounds the reservation, the copy
 * and the final cut. The flush comes last so that it covers the new length as well.
 */
#include "base/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr std::size_t kBlock = 64 * 1024;

// posix_fallocate, repeated when interrupted. A file system without the operation is no failure:
// its blocks are then claimed by the writes themselves.
bool Reserve(int file, off_t size) {
  if (size == 0) return true;
  // posix_fallocate returns its error number and leaves errno unset.
  int error;
  do {
    error = posix_fallocate(file, 0, size);
  } while (error == EINTR);
  return error == 0 || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS;
}

bool WriteAll(int file, const char* bytes, std::size_t count, off_t offset) {
  while (count > 0) {
    ssize_t written = pwrite(file, bytes, count, offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<std::size_t>(written);
    offset += written;
  }
  return true;
}

bool CopyBlocks(int from, int to, off_t size) {
  char block[kBlock];
  for (off_t offset = 0; offset < size;) {
    ssize_t got = pread(from, block, sizeof block, offset);
    if (got < 0 && errno == EINTR) continue;
    // A read of 0 here means the source became shorter than the size taken at the start, which
    // fails the copy.
    if (got <= 0 || !WriteAll(to, block, static_cast<std::size_t>(got), offset)) return false;
    offset += got;
  }
  return true;
}

}  // namespace

bool CopyOverFile(int from, int to) {
  struct stat info;
  if (fstat(from, &info) != 0) return false;
  const off_t size = info.st_size;
  return Reserve(to, size) && CopyBlocks(from, to, size) && ftruncate(to, size) == 0 &&
         fsync(to) == 0;
}
