#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "render/indexed_picture.h"

// The PNG picture at `path`, scaled (keeping its proportions) so that it just covers a
// width x height frame, centred and cut to it, composited over black, and reduced to 256
// colours (ReduceColours). A picture of exactly that size is taken pixel for pixel.
// Returns nothing, with a one-line reason in `error`, when the file cannot be read, is not
// a PNG or cannot be decoded or scaled.
std::optional<IndexedPicture> LoadCoverPicture(const std::string& path, int32_t width,
                                               int32_t height, std::string& error);
