#pragma once

#include <cstdio>
#include <string>

// Sends everything the process writes to standard output, from construction until Finish,
// into a temporary file instead, and hands back what was written. The original standard
// output is restored by Finish or, at the latest, by the destructor.
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  // Restores standard output and returns what was written meanwhile (empty on a second call).
  std::string Finish();

 private:
  int savedFd_ = -1;
  std::FILE* sink_ = nullptr;
};
