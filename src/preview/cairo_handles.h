#pragma once

#include <cairo.h>

#include <cstdio>
#include <memory>

// Owning handles for Cairo objects, released with their own destroy functions.
struct CairoSurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoContextRelease {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;
using CairoContext = std::unique_ptr<cairo_t, CairoContextRelease>;

// Cairo stream callbacks over an open FILE*, passed as the closure.
cairo_status_t CairoWriteToFile(void* file, const unsigned char* data, unsigned int length);
cairo_status_t CairoReadFromFile(void* file, unsigned char* data, unsigned int length);

// Throws std::bad_alloc when `status` says that Cairo ran out of memory, so that memory running
// out is reported as such and not as a drawing or writing failure.
void ThrowWhenOutOfMemory(cairo_status_t status);

// Writes `surface` as a PNG file to `out`; false when Cairo or a write failed.
[[nodiscard]] bool WritePng(cairo_surface_t* surface, std::FILE* out);
