#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "render/indexed_picture.h"

// A GIMP palette (.gpl): the line "GIMP Palette", then header lines ("Name: ...",
// "Columns: ...") and comments ("#..."), then one colour a line as three numbers 0 .. 255 and
// an optional name. It must hold exactly 256 colours, which become indices 0 .. 255 in order.
// Returns nothing, with a one-line reason in `error`, for any other text.
std::optional<Palette> ParseGimpPalette(std::string_view text, std::string& error);
