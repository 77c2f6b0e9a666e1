/*
 * Moves pixels between 0xRRGGBB vectors and PNG files by way of a Cairo image surface. Both
 * directions address rows through the surface's stride, which can be wider than the pixels, while
 * the vectors are packed row after row without gaps.
 */
#include "support/png_pixels.h"

#include <cairo.h>

#include <cstring>

PngPixels ReadPngPixels(const std::string& path) {
  PngPixels png;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  // A failed load still returns a surface object, one with an error status, so it is destroyed
  // below either way and the result stays empty with ok false.
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    png.ok = true;
    png.width = cairo_image_surface_get_width(surface);
    png.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < png.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      // Cairo keeps each pixel as one native-endian 32-bit word, so the mask turns 0xFF336699 into
      // 0x336699.
      for (int x = 0; x < png.width; ++x) png.rgb.push_back(row[x] & 0xFFFFFFu);
    }
  }
  cairo_surface_destroy(surface);
  return png;
}

bool WritePngPixels(const std::string& path, int width, int height,
                    const std::vector<uint32_t>& rgb) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_surface_flush(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  // `rgb` must hold at least width * height entries, since each row is copied whole.
  for (int y = 0; y < height; ++y) {
    std::memcpy(data + y * stride,
                rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                static_cast<std::size_t>(width) * 4);
  }
  cairo_surface_mark_dirty(surface);
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}
