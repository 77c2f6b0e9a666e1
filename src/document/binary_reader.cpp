/*
 * Builds typed fields and texts from the bytes of a stream. The typed reads go through ReadRaw,
 * which sets the lasting failed state on a short read, and store their field only after it
 * succeeds. Long sections pass through a buffer of at most kTextChunk bytes, so a false length in
 * a file cannot force a huge allocation.
 */
#include "document/binary_reader.h"

#include <sys/stat.h>

#include <cstring>
#include <vector>

namespace {

// The largest piece of a text section held at a time.
constexpr std::size_t kTextChunk = 256 * 1024;

// Starts from the last byte, the most significant: 34 12 gives 0x12, then 0x1234, whatever the
// byte order of the host.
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
  // The byte was taken only to test for the end; it goes back so that the next read gets it.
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

// A seek past the end of a file succeeds without complaint, so Skip needs this check to notice a
// file cut short. Pipes and other streams without a fixed size give false and are read through
// instead.
bool BinaryReader::HoldsInFile(uint64_t count) const {
  struct stat info;
  const int fd = fileno(stream_);
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const off_t position = ftello(stream_);
  return position >= 0 && position <= info.st_size && count <= static_cast<uint64_t>(info.st_size - position);
}

bool BinaryReader::Skip(uint64_t count) {
  if (failed_) return false;
  // The INT64_MAX bound keeps the cast to a signed offset from turning negative.
  if (count > 0 && count <= static_cast<uint64_t>(INT64_MAX) && HoldsInFile(count)) {
    if (fseeko(stream_, static_cast<off_t>(count), SEEK_CUR) == 0) return true;
    failed_ = true;
    return false;
  }
  // Without a seek, 600 KiB are read as pieces of 256, 256 and 88 KiB.
  std::vector<unsigned char> chunk(count < kTextChunk ? count : kTextChunk);
  for (uint64_t remaining = count; remaining > 0;) {
    std::size_t part = remaining < kTextChunk ? static_cast<std::size_t>(remaining) : kTextChunk;
    if (!ReadRaw(chunk.data(), part)) return false;
    remaining -= part;
  }
  return true;
}

bool BinaryReader::ReadText(std::string& text, uint32_t length) {
  std::vector<unsigned char> chunk(length < kTextChunk ? length : kTextChunk);
  std::string shown;
  for (std::size_t remaining = length; remaining > 0;) {
    std::size_t part = remaining < kTextChunk ? remaining : kTextChunk;
    if (!ReadRaw(chunk.data(), part)) return false;
    remaining -= part;
    const void* zero = std::memchr(chunk.data(), 0, part);
    if (zero == nullptr) {
      shown.append(reinterpret_cast<const char*>(chunk.data()), part);
      continue;
    }
    shown.append(reinterpret_cast<const char*>(chunk.data()),
                 static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - chunk.data()));
    // `remaining` no longer counts the current piece. With a length of 300 KiB and a zero at
    // offset 5, 5 bytes are kept and the last 44 KiB skipped.
    if (!Skip(remaining)) return false;
    break;
  }
  // Assigned only here, so that a failure on the way leaves the caller's text alone.
  text = std::move(shown);
  return true;
}
