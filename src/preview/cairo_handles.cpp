#include "preview/cairo_handles.h"

cairo_status_t CairoWriteToFile(void* file, const unsigned char* data, unsigned int length) {
  const bool written = std::fwrite(data, 1, length, static_cast<std::FILE*>(file)) == length;
  return written ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

cairo_status_t CairoReadFromFile(void* file, unsigned char* data, unsigned int length) {
  const bool read = std::fread(data, 1, length, static_cast<std::FILE*>(file)) == length;
  return read ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_READ_ERROR;
}

bool WritePng(cairo_surface_t* surface, std::FILE* out) {
  cairo_surface_flush(surface);
  return cairo_surface_write_to_png_stream(surface, CairoWriteToFile, out) == CAIRO_STATUS_SUCCESS;
}
