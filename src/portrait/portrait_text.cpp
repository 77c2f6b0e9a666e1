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
  while (!cut.empty()) {
    // Drop one whole UTF-8 character from the end.
    std::size_t end = cut.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
    cut.resize(end);
    if (TextWidth(cr, cut + ellipsis) <= width) break;
  }
  return cut + ellipsis;
}
