#pragma once

#include <cairo.h>

#include <cstddef>
#include <string>
#include <vector>

// Text as the portrait shows it: the effect's bytes are Latin-1 characters (U+0000 to U+00FF);
// they become UTF-8, with control characters as spaces.
std::string DisplayText(const std::string& latin1);

// Sets the portrait's font at `size` page units.
void UseFont(cairo_t* cr, double size, bool bold);

// The page width of `text` in the current font.
double TextWidth(cairo_t* cr, const std::string& text);

// `text` (UTF-8), cut at a character boundary and ended with an ellipsis so that it fits in
// `width`; unchanged when it fits already.
std::string FitText(cairo_t* cr, const std::string& text, double width);

// `text` broken at spaces into lines that fit in `width`, at most `maxLines` of them; a word
// wider than a line is cut, and what does not fit in the last line ends it with an ellipsis.
std::vector<std::string> WrapText(cairo_t* cr, const std::string& text, double width,
                                  std::size_t maxLines);
