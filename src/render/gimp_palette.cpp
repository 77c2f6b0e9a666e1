/*
 * Turns the text of a GIMP palette into 256 colours. The first line must begin with the magic
 * text; the others are read one at a time, colours are collected in file order, and their number
 * is checked only at the end. The first line that cannot be read as a colour stops the parse, with
 * its line number in the error.
 */
#include "render/gimp_palette.h"

#include <sstream>
#include <vector>

namespace {

bool IsHeaderLine(const std::string& line) {
  return line.empty() || line[0] == '#' || line.rfind("Name:", 0) == 0 ||
         line.rfind("Columns:", 0) == 0;
}

// The colour a line gives, or nothing when it does not start with three numbers 0 .. 255.
std::optional<Rgb> ColourLine(const std::string& line) {
  std::istringstream words(line);
  int r = -1, g = -1, b = -1;
  // Reading stops after the third number, so a colour name behind it is ignored.
  if (!(words >> r >> g >> b)) return std::nullopt;
  if (r < 0 || g < 0 || b < 0 || r > 255 || g > 255 || b > 255) return std::nullopt;
  return Rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

}  // namespace

std::optional<Palette> ParseGimpPalette(std::string_view text, std::string& error) {
  std::istringstream lines{std::string(text)};
  std::string line;
  if (!std::getline(lines, line) || line.rfind("GIMP Palette", 0) != 0) {
    error = "does not start with the line \"GIMP Palette\"";
    return std::nullopt;
  }
  std::vector<Rgb> colours;
  for (int number = 2; std::getline(lines, line); ++number) {
    // getline keeps the carriage return of a CRLF file; without this a blank line would not count
    // as empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Name and Columns lines are skipped only before the first colour; after it they fail as bad
    // colours, while blank lines and comments are still passed over.
    if (IsHeaderLine(line) && colours.empty()) continue;
    if (line.empty() || line[0] == '#') continue;
    std::optional<Rgb> colour = ColourLine(line);
    if (!colour) {
      error = "line " + std::to_string(number) + " is not three numbers 0 to 255";
      return std::nullopt;
    }
    colours.push_back(*colour);
  }
  if (colours.size() != 256) {
    error = "holds " + std::to_string(colours.size()) + " colours, not 256";
    return std::nullopt;
  }
  Palette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = colours[i];
  return palette;
}
