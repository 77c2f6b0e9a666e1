/*
 * Keeps the table apart from the run's messages when both would reach the same file: descriptor 1
 * is duplicated for the table, then pointed at standard error.
 */
#include "cli/table_on_standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "base/output_paths.h"

TableOnStandardOutput::TableOnStandardOutput(const char* path) {
  if (path == nullptr || !NamesOpenFile(path, STDOUT_FILENO)) return;
  // The copy gets number 3 or higher, so it cannot land on a standard descriptor that was closed.
  table_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (table_ < 0) return;
  std::fflush(stdout);
  // Without a standard error the messages go nowhere, still not into the table.
  if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nothing >= 0) {
      dup2(nothing, STDOUT_FILENO);
      close(nothing);
    }
  }
}

TableOnStandardOutput::~TableOnStandardOutput() {
  if (table_ >= 0) close(table_);
}

int TableOnStandardOutput::TakeDescriptor() {
  int taken = table_;
  // The caller now owns the descriptor; -1 keeps the destructor from closing it.
  table_ = -1;
  return taken;
}
