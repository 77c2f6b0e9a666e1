/*
 * Decodes PNG files into Cairo surfaces and copies surfaces out as plain pixel values. ReadPng
 * checks in turn that the file opens, reads and starts with the PNG signature before Cairo decodes
 * it, so each kind of failure gets its own reason.
 */
#include "preview/png_reading.h"

#include <cerrno>
#include <cstring>

#include "base/file_handle.h"

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

Status ReadPng(const std::string& path, CairoSurface& surface) {
  const FileHandle file = FileHandle::Open(path, "rb");
  if (!file) {
    return Status::Failure(StatusCode::kCannotOpen,
                           "cannot open picture '" + path + "': " + std::strerror(errno));
  }
  unsigned char signature[sizeof kPngSignature] = {};
  const std::size_t got = std::fread(signature, 1, sizeof signature, file.get());
  // Tested before the length, so a read error is not mistaken for a file too short to be a PNG.
  if (std::ferror(file.get())) {
    return Status::Failure(StatusCode::kCannotRead,
                           "cannot read picture '" + path + "': " + std::strerror(errno));
  }
  if (got != sizeof signature || std::memcmp(signature, kPngSignature, sizeof signature) != 0) {
    return Status::Failure(StatusCode::kInvalid, "'" + path + "' is not a PNG picture");
  }
  // The decoder expects the signature too, so it starts again from the first byte.
  std::rewind(file.get());
  surface.reset(cairo_image_surface_create_from_png_stream(CairoReadFromFile, file.get()));
  // Cairo returns an error surface rather than null, so its status can be asked for directly.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return Status::Failure(StatusCode::kInvalid,
                           "cannot decode PNG picture '" + path +
                               "': " + cairo_status_to_string(cairo_surface_status(surface.get())));
  }
  return Status::Ok();
}

std::vector<uint32_t> PixelsOf(cairo_surface_t* frame) {
  cairo_surface_flush(frame);
  const int32_t width = cairo_image_surface_get_width(frame);
  const int32_t height = cairo_image_surface_get_height(frame);
  const int32_t stride = cairo_image_surface_get_stride(frame);
  const unsigned char* data = cairo_image_surface_get_data(frame);
  std::vector<uint32_t> rgb;
  rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    // The stride counts bytes and may exceed width * 4, so the row offset is added before the
    // cast.
    const auto* row =
        reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    // Cairo's colours are already multiplied by alpha, so dropping the top byte shows them over
    // black: 0x80400000 becomes 0x400000.
    for (int32_t x = 0; x < width; ++x) rgb.push_back(row[x] & 0xFFFFFFu);
  }
  return rgb;
}
