#include "base/binary_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/file_handle.h"
#include "support/allocation_probe.h"
#include "support/temp_dir.h"

namespace {

// A read-only stream over a copy of `bytes`, closed with the object.
class MemoryStream {
 public:
  explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {
    stream_ = FileHandle(fmemopen(bytes_.data(), bytes_.size(), "rb"));
  }
  std::FILE* get() const { return stream_.get(); }

 private:
  std::string bytes_;
  FileHandle stream_;
};

TEST(BinaryReader, DecodesLittleEndianFieldsOfEveryWidth) {
  MemoryStream stream(
      std::string("\x78\x56\x34\x12"
                  "\xFE\xFF\xFF\xFF"
                  "\xFF\xFF\xFF\xFF"
                  "\xC3"
                  "\x00\x00\x00\x00\x00\x00\xF8\xBF",
                  21));
  BinaryReader reader(stream.get());
  int32_t positive = 0;
  int32_t negative = 0;
  uint32_t unsignedWord = 0;
  uint8_t byte = 0;
  double real = 0.0;
  ASSERT_TRUE(reader.Read(positive));
  ASSERT_TRUE(reader.Read(negative));
  ASSERT_TRUE(reader.Read(unsignedWord));
  ASSERT_TRUE(reader.Read(byte));
  ASSERT_TRUE(reader.Read(real));
  EXPECT_EQ(positive, 0x12345678);
  EXPECT_EQ(negative, -2);
  EXPECT_EQ(unsignedWord, 0xFFFFFFFFu);
  EXPECT_EQ(byte, 0xC3);
  EXPECT_EQ(real, -1.5);
  EXPECT_FALSE(reader.failed());
}

// A short read stores nothing, and the reader stays failed although bytes remain.
TEST(BinaryReader, ShortReadStoresNothingAndFailsEveryLaterRead) {
  MemoryStream stream(std::string("\x01\x02\x03\x04\x05\x06\x07", 7));
  BinaryReader reader(stream.get());
  double real = 42.0;
  int32_t word = 43;
  uint8_t byte = 44;
  EXPECT_FALSE(reader.Read(real));
  EXPECT_TRUE(reader.failed());
  EXPECT_EQ(real, 42.0);
  EXPECT_FALSE(reader.Read(word));
  EXPECT_FALSE(reader.Read(byte));
  EXPECT_EQ(word, 43);
  EXPECT_EQ(byte, 44);
}

TEST(BinaryReader, ReadTextTakesExactlyTheLengthOrLeavesTheTextAlone) {
  struct Case {
    const char* name;
    std::string stream;
    uint32_t length;
    bool delivered;
    std::string text;  // the text after the read; it starts as "old"
  };
  const Case cases[] = {
      {"exact", "abcde", 5, true, "abcde"},
      {"prefix", "abcdef", 3, true, "abc"},
      {"zero length", "abc", 0, true, ""},
      {"ends at a zero byte", std::string("ab\0cd", 5), 5, true, "ab"},
      {"zero byte first", std::string("\0abc", 4), 4, true, ""},
      {"one byte short", "abcd", 5, false, "old"},
      {"short after a zero byte", std::string("ab\0c", 4), 5, false, "old"},
      {"length of four gigabytes", "abcd", 0xFFFFFFFFu, false, "old"},
  };
  for (const Case& c : cases) {
    MemoryStream stream(c.stream);
    BinaryReader reader(stream.get());
    std::string text = "old";
    AllocationProbe probe;
    EXPECT_EQ(reader.ReadText(text, c.length), c.delivered) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_LE(probe.Largest(), 1u << 20) << c.name;
  }
}

// A reader over bytes in memory behaves as one over a stream of the same bytes: at every cut of
// a small record, the same fields arrive, the same offset is reached and the same place is named.
TEST(BinaryReader, MemoryAndStreamReadersAgreeAtEveryCut) {
  const std::string record("\x78\x56\x34\x12\xC3\x00\x00\x00\x00\x00\x00\xF8\xBF", 13);
  for (std::size_t cut = 0; cut <= record.size(); ++cut) {
    const std::string bytes = record.substr(0, cut);
    MemoryStream stream(bytes);
    BinaryReader fromStream(stream.get());
    BinaryReader fromMemory(bytes.data(), bytes.size());
    for (BinaryReader* reader : {&fromStream, &fromMemory}) {
      reader->SetPlace("the record");
      int32_t word = 0;
      uint8_t byte = 0;
      double real = 0.0;
      reader->Read(word);
      reader->Read(byte);
      reader->Read(real);
      EXPECT_EQ(word, cut >= 4 ? 0x12345678 : 0) << cut;
      EXPECT_EQ(byte, cut >= 5 ? 0xC3 : 0) << cut;
      EXPECT_EQ(real, cut >= 13 ? -1.5 : 0.0) << cut;
    }
    EXPECT_EQ(fromMemory.failed(), fromStream.failed()) << cut;
    EXPECT_EQ(fromMemory.offset(), fromStream.offset()) << cut;
    EXPECT_EQ(fromMemory.offset(), cut);
    EXPECT_EQ(fromMemory.result().reason, fromStream.result().reason) << cut;
    EXPECT_EQ(fromMemory.AtEnd(), true) << cut;
  }
}

// The bytes after the first zero are read through but never held: a section of 8 MiB whose text
// is "shown" costs a bounded buffer, not the section, and the next read starts right after it.
TEST(BinaryReader, ReadTextDropsWhatFollowsTheFirstZeroByte) {
  constexpr uint32_t kLength = 8u << 20;
  std::string section = "shown";
  section.resize(kLength, '\0');
  section.replace(kLength / 2, 6, "hidden");
  MemoryStream stream(section + "tail");
  BinaryReader reader(stream.get());
  std::string text;
  const AllocationProbe probe;
  ASSERT_TRUE(reader.ReadText(text, kLength));
  EXPECT_EQ(text, "shown");
  EXPECT_LE(probe.Total(), 1u << 20);
  std::string tail;
  ASSERT_TRUE(reader.ReadText(tail, 4));
  EXPECT_EQ(tail, "tail");
}

// In a regular file the bytes after the zero are passed over by seeking, which still notices a
// file that ends inside them.
TEST(BinaryReader, ReadTextInAFileSkipsToTheNextFieldOrFailsWhenCutShort) {
  constexpr uint32_t kLength = 8u << 20;
  std::string section = "shown";
  section.resize(kLength, '\0');
  TempDir dir;
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut short" : "whole");
    const std::string path =
        dir.Write("texts", cut ? section.substr(0, kLength - 1) : section + "tail");
    const FileHandle stream = FileHandle::Open(path, "rb");
    ASSERT_TRUE(stream);
    BinaryReader reader(stream.get());
    std::string text = "old";
    EXPECT_EQ(reader.ReadText(text, kLength), !cut);
    EXPECT_EQ(text, cut ? "old" : "shown");
    std::string tail;
    EXPECT_EQ(reader.ReadText(tail, 4), !cut);
    EXPECT_EQ(tail, cut ? "" : "tail");
  }
}

}  // namespace
