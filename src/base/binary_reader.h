#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/load_result.h"

// Reads little-endian fixed-width fields from an open stream or from bytes in memory, on any host.
// A read either delivers all its bytes and stores the field, or leaves the field untouched
// and puts the reader into the failed state, after which every further read fails too:
// a file that ends early therefore stops the load at its first short read.
class BinaryReader {
 public:
  explicit BinaryReader(std::FILE* stream) : stream_(stream) {}
  // Reads from `size` bytes at `data`, which must outlive the reader.
  BinaryReader(const void* data, std::size_t size)
      : data_(static_cast<const unsigned char*>(data)), size_(size) {}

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

  // Names the part of the file now being read ("the flow settings", or an element of a list:
  // list 2, element 3), so that a short read can say where the data ended.
  void SetPlace(const char* section, int32_t list = 0, int32_t element = -1);

  // Puts the reader into the failed state on purpose: the field that begins at `fieldOffset`
  // is refused for `reason`. Does nothing to an already failed reader.
  void Stop(std::string reason, uint64_t fieldOffset);
  bool failed() const { return failed_; }
  // Bytes consumed so far.
  uint64_t offset() const { return offset_; }
  // Where and why the reader failed; `stopped` is false while it has not.
  const LoadResult& result() const { return result_; }

 private:
  bool ReadRaw(unsigned char* bytes, std::size_t count);
  // True when the stream is a regular file holding at least `count` more bytes.
  bool HoldsInFile(uint64_t count) const;
  bool InMemory() const { return data_ != nullptr || stream_ == nullptr; }

  void Fail();

  std::FILE* stream_ = nullptr;
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  uint64_t offset_ = 0;
  bool failed_ = false;
  std::string section_ = "the file";
  int32_t list_ = 0;
  int32_t element_ = -1;
  LoadResult result_;
};
