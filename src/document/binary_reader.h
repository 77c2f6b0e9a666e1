#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Reads little-endian fixed-width fields from an open stream, on any host.
// A read either delivers all its bytes and stores the field, or leaves the field untouched
// and puts the reader into the failed state, after which every further read fails too:
// a file that ends early therefore stops the load at its first short read.
class BinaryReader {
 public:
  explicit BinaryReader(std::FILE* stream) : stream_(stream) {}

  bool Read(int32_t& field);
  bool Read(uint32_t& field);
  bool Read(uint8_t& field);
  bool Read(double& field);

  // Reads exactly `length` bytes and keeps in `text` those before the first zero byte (all of
  // them when none is zero). The bytes after it are skipped (see Skip), so memory follows the
  // text kept, not `length`. On a short read `text` is left as it was.
  bool ReadText(std::string& text, uint32_t length);
  // Passes over `count` bytes: a seek when the stream is a regular file that holds them, else
  // reads through a bounded buffer. Fails, as a short read does, when fewer bytes remain.
  bool Skip(uint64_t count);

  // True when the stream holds no further byte (the reader then fails and stops).
  bool AtEnd();

  // Puts the reader into the failed state (the loader stops here on purpose).
  void Stop() { failed_ = true; }
  bool failed() const { return failed_; }

 private:
  bool ReadRaw(unsigned char* bytes, std::size_t count);
  // True when the stream is a regular file holding at least `count` more bytes.
  bool HoldsInFile(uint64_t count) const;

  std::FILE* stream_;
  bool failed_ = false;
};
