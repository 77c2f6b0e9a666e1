#include "design/table_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "design/memory_stream.h"
#include "document/effect_document.h"

namespace {

// Points standard output at /dev/null for its lifetime, flushing on both sides.
class SilencedStdout {
 public:
  SilencedStdout() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
  }
  ~SilencedStdout() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
    }
  }
  SilencedStdout(const SilencedStdout&) = delete;
  SilencedStdout& operator=(const SilencedStdout&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

bool CompileTableBytes(EffectDocument& document, const TableRequest& request, std::string& bytes) {
  // Standard output is one for the process: one compile at a time silences it.
  static std::mutex silencing;
  return WriteToMemory(
      [&document, &request](std::FILE* memory) {
        std::lock_guard<std::mutex> lock(silencing);
        SilencedStdout silenced;
        return document.CompileTable(memory, request.tableWidth, request.tableHeight, request.format,
                                     request.tableName, request.outOfBounds, request.mapX,
                                     request.mapY, request.blend);
      },
      bytes);
}
