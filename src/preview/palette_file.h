#pragma once

#include <optional>
#include <string>

#include "render/indexed_picture.h"

// Why a palette could not be had.
enum class PaletteFault { kNone, kUnknownName, kUnreadable, kBadGimpPalette, kBadPngPalette };

// The palette `choice` names: a file ending in .png (a 256 x 1 picture, index i the colour of
// pixel i, a translucent one as it shows over black) or .gpl (a GIMP palette of 256 colours),
// otherwise a built-in palette's name. Returns nothing, with the fault and a one-line reason
// in `error`, for a name that is none of these, a file that cannot be read, or a file of the
// wrong content.
std::optional<Palette> LoadPalette(const std::string& choice, PaletteFault& fault,
                                   std::string& error);
