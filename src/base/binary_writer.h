#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Writes little-endian fixed-width fields to an open stream, on any host.
// Remembers whether any write came up short; writing goes on regardless.
class BinaryWriter {
 public:
  explicit BinaryWriter(std::FILE* stream) : stream_(stream) {}

  void Write(int32_t value);
  void Write(uint32_t value);
  void Write(uint8_t value);
  void Write(double value);
  void WriteBytes(const void* bytes, std::size_t count);

  bool failed() const { return failed_; }

 private:
  void WriteLittleEndian(uint64_t value, std::size_t count);

  std::FILE* stream_;
  bool failed_ = false;
};
