/*
 * Turns effect text into UTF-8 and measures, cuts and wraps it for a cairo context. Widths come
 * from the font currently set in that context, so UseFont must run before anything is measured and
 * again whenever the size changes. WrapText splits text into words, gathers them while TextWidth
 * says they fit, and passes each finished line through FitText.
 */
#include "portrait/portrait_text.h"

std::string DisplayText(const std::string& latin1) {
  std::string text;
  for (char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) {
      text += ' ';
    } else if (byte < 0x80) {
      text += c;
    } else {
      // Two bytes carry the character: the top two bits go into the first, the low six into the
      // second. 0xE9 becomes 0xC3 0xA9.
      text += static_cast<char>(0xC0 | byte >> 6);
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

void UseFont(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

double TextWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

std::string FitText(cairo_t* cr, const std::string& text, double width) {
  if (TextWidth(cr, text) <= width) return text;
  const std::string ellipsis = "\u2026";
  // No character is narrower than a page unit, so a longer text is cut first, which keeps
  // the measuring below short.
  std::string cut = text.substr(0, width > 0 ? static_cast<std::size_t>(width) : 0);
  // The byte cut above may have split a character, so the loop drops before it measures. When
  // nothing fits, the ellipsis alone is returned, even if it is wider than `width`.
  while (!cut.empty()) {
    // Drop one whole UTF-8 character from the end.
    std::size_t end = cut.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
    cut.resize(end);
    if (TextWidth(cr, cut + ellipsis) <= width) break;
  }
  return cut + ellipsis;
}

namespace {

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t space = text.find(' ', start);
    const std::size_t end = space == std::string::npos ? text.size() : space;
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace

std::vector<std::string> WrapText(cairo_t* cr, const std::string& text, double width,
                                  std::size_t maxLines) {
  std::vector<std::string> lines;
  std::string line;
  const std::vector<std::string> words = Words(text);
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::string longer = line.empty() ? words[w] : line + " " + words[w];
    // An empty line takes its word unmeasured, so an overlong word cannot stall the loop; FitText
    // cuts it later.
    if (line.empty() || TextWidth(cr, longer) <= width) {
      line = longer;
      continue;
    }
    // The joined text is already known to be too wide, so FitText below ends it with an ellipsis.
    if (lines.size() + 1 == maxLines) {
      // The last line takes the rest of the text, cut to fit.
      for (; w < words.size(); ++w) line += " " + words[w];
      break;
    }
    lines.push_back(FitText(cr, line, width));
    line = words[w];
  }
  if (!line.empty() && maxLines > 0) lines.push_back(FitText(cr, line, width));
  return lines;
}
