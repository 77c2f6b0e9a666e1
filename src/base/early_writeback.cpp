#include "base/early_writeback.h"

#include <fcntl.h>

bool StartWriteback(std::FILE* stream) {
  if (std::fflush(stream) != 0) return false;
  // Only a hint: where the system cannot (not a regular file), the final sync does it all.
  sync_file_range(fileno(stream), 0, 0, SYNC_FILE_RANGE_WRITE);
  return true;
}
