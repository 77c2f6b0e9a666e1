#pragma once

#include <cstdio>
#include <string>

// The table file as the front end writes it. A regular target is written to a temporary file
// in the same folder and renamed over the target only once complete, so an existing table is
// never lost and no half-written table is left behind. Targets that are not regular files
// (devices, pipes), and writable files in folders where no temporary can be made, are written
// in place. Open fails exactly where opening the target with "wb" would fail.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Open(const std::string& path);
  std::FILE* stream() const { return stream_; }
  // Flushes and closes the stream and moves the finished file into place.
  // Returns false, leaving the target as it was (for a regular target), when any of it fails.
  bool Commit();

 private:
  void Discard();

  std::string target_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
};
