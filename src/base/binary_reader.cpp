/*
 * Turns a stdio stream or a block of memory into typed fields. The Read overloads and ReadText
 * draw their bytes through ReadRaw, which advances offset_ and calls Fail on a shortfall, while
 * Skip may move the position itself. The first failure fixes result_, and reads after it return at
 * once. SetPlace has to come before the reads it describes, because Fail uses the place set at
 * that moment.
 */
#include "base/binary_reader.h"

#include <sys/stat.h>

#include <cstring>
#include <vector>

namespace {

// The largest piece of a text section held at a time.
constexpr std::size_t kTextChunk = 256 * 1024;

// Folds from the highest byte down, so the host's byte order has no effect: 78 56 34 12 grows from
// 0x12 through 0x1234 and 0x123456 to 0x12345678.
uint64_t DecodeLittleEndian(const unsigned char* bytes, std::size_t count) {
  uint64_t value = 0;
  for (std::size_t i = count; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

void BinaryReader::SetPlace(const char* section, int32_t list, int32_t element) {
  section_ = section;
  list_ = list;
  element_ = element;
}

void BinaryReader::Fail() {
  if (failed_) return;
  failed_ = true;
  std::string place = section_;
  // A list number replaces the section name: SetPlace with list 2 and element 3 gives "list 2,
  // element 3". Elements count from 0, so -1 stands for none.
  if (list_ > 0) place = "list " + std::to_string(list_);
  if (list_ > 0 && element_ >= 0) place += ", element " + std::to_string(element_);
  result_ = LoadResult{false, true, offset_, "cut short inside " + place};
}

void BinaryReader::Stop(std::string reason, uint64_t fieldOffset) {
  if (failed_) return;
  failed_ = true;
  result_ = LoadResult{false, true, fieldOffset, std::move(reason)};
}

bool BinaryReader::ReadRaw(unsigned char* bytes, std::size_t count) {
  if (failed_) return false;
  std::size_t got = 0;
  if (InMemory()) {
    // Comparing with the bytes left avoids a sum that could overflow. With 7 bytes left and 8
    // wanted, got is 7, so offset_ still ends where the data ended, as it does with fread.
    got = count < size_ - offset_ ? count : static_cast<std::size_t>(size_ - offset_);
    if (got > 0) std::memcpy(bytes, data_ + offset_, got);
  } else {
    got = std::fread(bytes, 1, count, stream_);
  }
  offset_ += got;
  if (got != count) Fail();
  return !failed_;
}

bool BinaryReader::AtEnd() {
  if (failed_) return true;
  bool atEnd = false;
  if (InMemory()) {
    atEnd = offset_ == size_;
  } else {
    int next = std::fgetc(stream_);
    atEnd = next == EOF;
    if (!atEnd) std::ungetc(next, stream_);
  }
  if (atEnd) Fail();
  return atEnd;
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
  // Copies the bit pattern instead of converting the number: 0xBFF8000000000000 becomes -1.5.
  std::memcpy(&field, &bits, sizeof field);
  return true;
}

bool BinaryReader::HoldsInFile(uint64_t count) const {
  if (InMemory()) return false;
  struct stat info;
  const int fd = fileno(stream_);
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // ftello allows for bytes stdio has buffered but not handed out. The position is compared with
  // the size before the subtraction, which would otherwise wrap to a huge count.
  const off_t position = ftello(stream_);
  return position >= 0 && position <= info.st_size &&
         count <= static_cast<uint64_t>(info.st_size - position);
}

bool BinaryReader::Skip(uint64_t count) {
  if (failed_) return false;
  if (InMemory()) {
    const uint64_t left = size_ - offset_;
    offset_ += count < left ? count : left;
    if (count > left) Fail();
    return !failed_;
  }
  // Seeking past the end of a regular file succeeds, so the size is checked first. When too few
  // bytes remain, the loop below reads up to the end and fails there with the right offset.
  if (count > 0 && count <= static_cast<uint64_t>(INT64_MAX) && HoldsInFile(count)) {
    if (fseeko(stream_, static_cast<off_t>(count), SEEK_CUR) != 0) {
      Fail();
      return false;
    }
    offset_ += count;
    return true;
  }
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
  // Collected apart from text, so a short read in a later chunk or in the skip leaves the caller's
  // string alone.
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
    // The chunk with the zero is already consumed whole, so only the part of the section not yet
    // read is skipped.
    if (!Skip(remaining)) return false;
    break;
  }
  text = std::move(shown);
  return true;
}
