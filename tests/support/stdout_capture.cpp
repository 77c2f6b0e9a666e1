/*
 * Swaps the standard output descriptor for a temporary file, so raw writes are caught as well as
 * printf, then reads that file back.
 */
#include "support/stdout_capture.h"

#include <unistd.h>

#include <cstdio>

#include <stdexcept>

StdoutCapture::StdoutCapture() {
  std::fflush(stdout);
  sink_ = std::tmpfile();
  savedFd_ = dup(STDOUT_FILENO);
  if (sink_ == nullptr || savedFd_ < 0 || dup2(fileno(sink_), STDOUT_FILENO) < 0) {
    throw std::runtime_error("cannot redirect standard output");
  }
}

StdoutCapture::~StdoutCapture() { Finish(); }

std::string StdoutCapture::Finish() {
  if (sink_ == nullptr) return {};
  // Text still in stdio's buffer must reach the temporary file before the descriptor is switched
  // back.
  std::fflush(stdout);
  dup2(savedFd_, STDOUT_FILENO);
  close(savedFd_);
  std::string text;
  std::rewind(sink_);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, sink_)) > 0;)
    text.append(buffer, n);
  std::fclose(sink_);
  sink_ = nullptr;
  return text;
}
