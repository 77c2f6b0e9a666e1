/*
 * Connects Cairo's PNG streams to a FILE* and turns Cairo's out-of-memory status into
 * std::bad_alloc, leaving other failures to the returned status or bool.
 */
#include "preview/cairo_handles.h"

#include <new>

cairo_status_t CairoWriteToFile(void* file, const unsigned char* data, unsigned int length) {
  const bool written = std::fwrite(data, 1, length, static_cast<std::FILE*>(file)) == length;
  return written ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

cairo_status_t CairoReadFromFile(void* file, unsigned char* data, unsigned int length) {
  // Reaching the end of the file before length bytes counts as an error too.
  const bool read = std::fread(data, 1, length, static_cast<std::FILE*>(file)) == length;
  return read ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_READ_ERROR;
}

void ThrowWhenOutOfMemory(cairo_status_t status) {
  if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
}

bool WritePng(cairo_surface_t* surface, std::FILE* out) {
  // Cairo reports a failed creation through the surface's status, not a null pointer, so exhausted
  // memory can already show here.
  ThrowWhenOutOfMemory(cairo_surface_status(surface));
  cairo_surface_flush(surface);
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, CairoWriteToFile, out);
  ThrowWhenOutOfMemory(status);
  return status == CAIRO_STATUS_SUCCESS;
}
