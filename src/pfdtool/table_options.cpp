/*
 * Registers the table options as plain strings and later turns those strings into a TableRequest.
 * Parsing the command line stores the words unchecked; ResolveTableOptions then checks them in
 * turn and stops at the first one it refuses. The map point comes last because its limits depend
 * on the layout and size already resolved.
 */
#include "pfdtool/table_options.h"

#include <optional>

#include "pfdtool/option_words.h"

namespace {

constexpr int64_t kMaxSide = 65535;

// Returns the index of `word` in `names`, compared exactly and with case, so "linux" in
// kLayoutWords gives 1 and "Linux" gives nothing.
template <typename Names>
std::optional<int32_t> Choose(const std::string& word, const Names& names) {
  int32_t code = 0;
  for (const char* name : names) {
    if (word == name) return code;
    ++code;
  }
  return std::nullopt;
}

}  // namespace

void AddTableOptions(CLI::App& command, TableOptionWords& words, bool withOutOfBounds) {
  command
      .add_option("--layout", words.layout,
                  "Table layout: dos (320 x 204), linux (--size), winamp (640 x 480)")
      ->type_name("dos|linux|winamp")
      ->capture_default_str();
  command.add_option("--size", words.size, "Grid of the linux layout, each side 1 to 65535")
      ->type_name("WxH")
      ->capture_default_str();
  // Without these two options the words keep their defaults, "wrap" and "0,0", which still
  // resolve.
  if (!withOutOfBounds) return;
  command
      .add_option("--out-of-bounds", words.outOfBounds,
                  "Points that leave the grid: wrap, clamp, stay, or go to --map-point")
      ->type_name("wrap|clamp|stay|point")
      ->capture_default_str();
  command.add_option("--map-point", words.mapPoint, "The cell that --out-of-bounds point maps to")
      ->type_name("C,R")
      ->capture_default_str();
}

TableOptionFault ResolveTableOptions(const TableOptionWords& words, TableRequest& request,
                                     std::string& error) {
  std::optional<int32_t> layout = Choose(words.layout, kLayoutWords);
  if (!layout) {
    error = "--layout '" + words.layout + "' is not one of dos, linux, winamp";
    return TableOptionFault::kOther;
  }
  // The size is checked for every layout, so a malformed --size is refused even with dos.
  std::optional<NumberPair> size = ParseNumberPair(words.size, 'x', 1, kMaxSide);
  if (!size) {
    error = "--size '" + words.size + "' is not WxH with each side a whole number from 1 to 65535";
    return TableOptionFault::kSize;
  }
  std::optional<int32_t> mode = Choose(words.outOfBounds, kOutOfBoundsWords);
  if (!mode) {
    error = "--out-of-bounds '" + words.outOfBounds + "' is not one of wrap, clamp, stay, point";
    return TableOptionFault::kOther;
  }
  // The casts rely on the word arrays being in the order of the enum values. Nothing is stored in
  // the request until layout, size and mode have all passed.
  request.format = static_cast<TableFormat>(*layout);
  request.tableWidth = static_cast<int32_t>(size->first);
  request.tableHeight = static_cast<int32_t>(size->second);
  request.outOfBounds = static_cast<OutOfBoundsMode>(*mode);
  // In the other modes --map-point is neither parsed nor checked, and mapX and mapY are left as
  // they were.
  if (request.outOfBounds != OOB_MAP_TO_POINT) return TableOptionFault::kNone;
  const TableLayout grid =
      TableLayout::For(request.format, request.tableWidth, request.tableHeight, 0);
  std::optional<NumberPair> point = ParseNumberPair(words.mapPoint, ',', 0, kMaxSide);
  // Cells count from 0: on a 320 x 204 grid 319,203 is accepted and 320,0 is refused.
  if (!point || point->first >= grid.width || point->second >= grid.height) {
    error = "--map-point '" + words.mapPoint + "' is not C,R inside the " +
            std::to_string(grid.width) + " x " + std::to_string(grid.height) + " grid";
    return TableOptionFault::kOther;
  }
  request.mapX = static_cast<int32_t>(point->first);
  request.mapY = static_cast<int32_t>(point->second);
  return TableOptionFault::kNone;
}
