/*
 * Reads a translation table from the raw bytes of a file. The layout is settled first, from a
 * header that agrees with the file size or from the size alone; then each cell is decoded and
 * checked against the grid. After success the entries can index a frame without further checks. A
 * bad cell stops the reading with the table partly overwritten, so the status has to be looked at
 * before the table is used.
 */
#include "render/translation_table.h"

#include <cstring>
#include <optional>

namespace {

// Of the header, the magic at byte 0, the width at 44 and the height at 46 are read; the cells
// follow from byte 48.
constexpr std::size_t kHeaderBytes = 48;
// The error text in Recognise spells out this size and the next as numbers, so they must change
// together.
constexpr std::size_t kDosBytes = 320 * 204 * 2;
constexpr std::size_t kWinampBytes = 640 * 480 * 4;

// Starts at the highest byte so that each shift makes room for the next lower one: bytes 34 12
// (hex) with width 2 give 0x1234.
uint32_t LittleEndian(const uint8_t* bytes, int32_t width) {
  uint32_t value = 0;
  for (int32_t b = width - 1; b >= 0; --b) value = value << 8 | bytes[b];
  return value;
}

bool HasMagic(std::span<const uint8_t> bytes) {
  // The size is tested first because the comparison, and the reads of width and height that follow
  // a match, need these bytes to exist.
  return bytes.size() >= kHeaderBytes && std::memcmp(bytes.data(), "HDKB", 4) == 0;
}

// The layout that a file of this content has, or nothing.
std::optional<TableLayout> Recognise(std::span<const uint8_t> bytes, std::string& error) {
  if (HasMagic(bytes)) {
    const auto width = static_cast<int32_t>(LittleEndian(bytes.data() + 44, 2));
    const auto height = static_cast<int32_t>(LittleEndian(bytes.data() + 46, 2));
    TableLayout layout = TableLayout::For(FORMAT_LINUX_MAC, width, height, 0);
    // Widened before multiplying: sides of up to 65535 times the cell size can exceed 32 bits.
    const std::size_t expected = kHeaderBytes + std::size_t{static_cast<uint32_t>(width)} *
                                                    static_cast<uint32_t>(height) *
                                                    static_cast<uint32_t>(layout.cellBytes);
    if (width > 0 && height > 0 && bytes.size() == expected) return layout;
    // A header that does not fit is not final when the size is that of a DOS or Winamp table,
    // since the first cells of such a table can happen to spell the magic; the size tests below
    // then decide.
    if (bytes.size() != kDosBytes && bytes.size() != kWinampBytes) {
      error = "has an \"HDKB\" header for a " + std::to_string(width) + " x " +
              std::to_string(height) + " table, which takes " + std::to_string(expected) +
              " bytes, but the file has " + std::to_string(bytes.size()) + " bytes";
      return std::nullopt;
    }
  }
  if (bytes.size() == kDosBytes) return TableLayout::For(FORMAT_DOS, 0, 0, 0);
  if (bytes.size() == kWinampBytes) return TableLayout::For(FORMAT_WINAMP, 0, 0, 0);
  error = "is " + std::to_string(bytes.size()) +
          " bytes, which is no table layout: expected 130560 bytes (DOS), 1228800 bytes "
          "(Winamp) or an \"HDKB\" header followed by width x height cells (Linux/Macintosh)";
  return std::nullopt;
}

}  // namespace

Status ReadTranslationTable(std::span<const uint8_t> bytes, TranslationTable& table) {
  std::string error;
  std::optional<TableLayout> layout = Recognise(bytes, error);
  if (!layout) return Status::Failure(StatusCode::kInvalid, error);
  table.format = layout->format;
  table.width = layout->width;
  table.height = layout->height;
  const std::size_t cells =
      std::size_t{static_cast<uint32_t>(table.width)} * static_cast<uint32_t>(table.height);
  // In a Winamp cell only the low 24 bits name a pixel: 0x0C000007 is pixel 7.
  const uint32_t mask = table.format == FORMAT_WINAMP ? 0xFFFFFFu : 0xFFFFFFFFu;
  const uint8_t* cell = bytes.data() + (layout->HasHeader() ? kHeaderBytes : 0);
  table.source.resize(cells);
  for (std::size_t p = 0; p < cells; ++p, cell += layout->cellBytes) {
    const uint32_t source = LittleEndian(cell, layout->cellBytes) & mask;
    if (source >= cells) {
      return Status::Failure(StatusCode::kInvalid, "cell " + std::to_string(p) + " names pixel " +
                                                       std::to_string(source) + ", outside the " +
                                                       std::to_string(table.width) + " x " +
                                                       std::to_string(table.height) + " grid");
    }
    table.source[p] = source;
  }
  return Status::Ok();
}

const char* LayoutName(int32_t format) {
  switch (format) {
    case FORMAT_LINUX_MAC:
      return "Linux/Macintosh";
    case FORMAT_WINAMP:
      return "Winamp";
    default:
      return "DOS";
  }
}
