#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "preview/cairo_handles.h"

// The PNG picture at `path`, decoded; null, with a one-line reason in `error`, when the file
// cannot be opened or read, is not a PNG or cannot be decoded.
CairoSurface ReadPng(const std::string& path, std::string& error);

// The pixels of an image surface, row by row, as 0xRRGGBB (a translucent pixel as it shows
// over black).
std::vector<uint32_t> PixelsOf(cairo_surface_t* frame);
