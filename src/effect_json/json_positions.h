#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// Where the keys and array entries of a JSON text stand, by the key paths that the effect's
// JSON problems use ("elementLists[1].items[0].strength"), so that each problem can be given
// its line and column. The text must already be known to be valid JSON; nesting of any depth
// is followed without recursion.
struct JsonPositions {
  // Byte offset of each key (its opening quote) and of each array entry (its first byte); for
  // a key given twice, the first.
  std::map<std::string, std::size_t> offsets;
  // Every key that its object holds once already, with the offset of the repeat, in text order.
  std::vector<std::pair<std::string, std::size_t>> duplicates;

  // The offset of `path`, else of the nearest enclosing path that has one, else 0.
  std::size_t OffsetOf(std::string path) const;
};

JsonPositions LocateJsonKeys(const std::string& text);

// Line and column, both from 1 and counted in bytes, of byte `offset` of `text`.
struct TextPlace {
  std::size_t line = 1;
  std::size_t column = 1;
};
TextPlace PlaceOf(const std::string& text, std::size_t offset);
