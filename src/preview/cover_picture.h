#pragma once

#include <cstdint>
#include <string>

#include "base/status.h"
#include "render/indexed_picture.h"

// The PNG picture at `path`, scaled (keeping its proportions) so that it just covers a
// width x height frame, centred and cut to it, composited over black, and reduced to 256
// colours (ReduceColours), into `cover`. A picture of exactly that size is taken pixel for
// pixel. Fails, with a one-line reason, when the file cannot be opened (kCannotOpen) or read
// (kCannotRead), or is not a PNG or cannot be decoded or scaled (kInvalid).
Status LoadCoverPicture(const std::string& path, int32_t width, int32_t height,
                        IndexedPicture& cover);
