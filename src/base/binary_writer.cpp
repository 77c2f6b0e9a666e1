/*
 * Splits numbers into bytes, lowest first, and passes them to WriteBytes, which sets failed_ and
 * never clears it, so one check after the last write covers them all. A buffered write can still
 * fail later, at the flush or close.
 */
#include "base/binary_writer.h"

#include <cstring>

void BinaryWriter::WriteLittleEndian(uint64_t value, std::size_t count) {
  unsigned char bytes[8];
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  WriteBytes(bytes, count);
}

void BinaryWriter::Write(int32_t value) { WriteLittleEndian(static_cast<uint32_t>(value), 4); }

void BinaryWriter::Write(uint32_t value) { WriteLittleEndian(value, 4); }

void BinaryWriter::Write(uint8_t value) { WriteLittleEndian(value, 1); }

void BinaryWriter::Write(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  WriteLittleEndian(bits, 8);
}

void BinaryWriter::WriteBytes(const void* bytes, std::size_t count) {
  if (count == 0) return;
  if (std::fwrite(bytes, 1, count, stream_) != count) failed_ = true;
}
