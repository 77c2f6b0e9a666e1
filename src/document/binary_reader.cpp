#include "document/binary_reader.h"

#include <cstring>
#include <vector>

namespace {

uint64_t DecodeLittleEndian(const unsigned char* bytes, std::size_t count) {
  uint64_t value = 0;
  for (std::size_t i = count; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

bool BinaryReader::ReadRaw(unsigned char* bytes, std::size_t count) {
  if (failed_) return false;
  if (std::fread(bytes, 1, count, stream_) != count) failed_ = true;
  return !failed_;
}

bool BinaryReader::AtEnd() {
  if (failed_) return true;
  int next = std::fgetc(stream_);
  if (next == EOF) {
    failed_ = true;
    return true;
  }
  std::ungetc(next, stream_);
  return false;
}

bool BinaryReader::Read(int32_t& field) {
  unsigned char bytes[4];
  if (!ReadRaw(bytes, 4)) return false;
  field = static_cast<int32_t>(static_cast<uint32_t>(DecodeLittleEndian(bytes, 4)));
  return true;
}

bool BinaryReader::Read(uint32_t& field) {
  unsigned char bytes[4];
  if (!ReadRaw(bytes, 4)) return false;
  field = static_cast<uint32_t>(DecodeLittleEndian(bytes, 4));
  return true;
}

bool BinaryReader::Read(uint8_t& field) {
  unsigned char byte;
  if (!ReadRaw(&byte, 1)) return false;
  field = byte;
  return true;
}

bool BinaryReader::Read(double& field) {
  unsigned char bytes[8];
  if (!ReadRaw(bytes, 8)) return false;
  uint64_t bits = DecodeLittleEndian(bytes, 8);
  std::memcpy(&field, &bits, sizeof field);
  return true;
}

bool BinaryReader::ReadText(std::string& text, uint32_t length) {
  constexpr std::size_t kChunk = 256 * 1024;
  std::vector<unsigned char> chunk(length < kChunk ? length : kChunk);
  std::string shown;
  bool zeroSeen = false;
  for (std::size_t remaining = length; remaining > 0;) {
    std::size_t part = remaining < kChunk ? remaining : kChunk;
    if (!ReadRaw(chunk.data(), part)) return false;
    if (!zeroSeen) {
      const void* zero = std::memchr(chunk.data(), 0, part);
      std::size_t kept = zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - chunk.data()) : part;
      shown.append(reinterpret_cast<const char*>(chunk.data()), kept);
      zeroSeen = zero != nullptr;
    }
    remaining -= part;
  }
  text = std::move(shown);
  return true;
}
