#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/status.h"
#include "preview/cairo_handles.h"

// The PNG picture at `path`, decoded into `surface`. Fails, with a one-line reason, when the
// file cannot be opened (kCannotOpen) or read (kCannotRead), or is not a PNG or cannot be
// decoded (kInvalid).
Status ReadPng(const std::string& path, CairoSurface& surface);

// The pixels of an image surface, row by row, as 0xRRGGBB (a translucent pixel as it shows
// over black).
std::vector<uint32_t> PixelsOf(cairo_surface_t* frame);
