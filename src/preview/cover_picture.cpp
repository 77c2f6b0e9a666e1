#include "preview/cover_picture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/file_handle.h"
#include "preview/cairo_handles.h"
#include "preview/colour_reduction.h"

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The decoded picture in `surface`; the failure names what went wrong.
Status ReadPng(const std::string& path, CairoSurface& surface) {
  const FileHandle file = FileHandle::Open(path, "rb");
  if (!file) {
    return Status::Failure(StatusCode::kCannotOpen,
                           "cannot open picture '" + path + "': " + std::strerror(errno));
  }
  unsigned char signature[sizeof kPngSignature] = {};
  const std::size_t got = std::fread(signature, 1, sizeof signature, file.get());
  if (std::ferror(file.get())) {
    return Status::Failure(StatusCode::kCannotRead,
                           "cannot read picture '" + path + "': " + std::strerror(errno));
  }
  if (got != sizeof signature || std::memcmp(signature, kPngSignature, sizeof signature) != 0) {
    return Status::Failure(StatusCode::kInvalid, "'" + path + "' is not a PNG picture");
  }
  std::rewind(file.get());
  surface.reset(cairo_image_surface_create_from_png_stream(CairoReadFromFile, file.get()));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return Status::Failure(StatusCode::kInvalid,
                           "cannot decode PNG picture '" + path +
                               "': " + cairo_status_to_string(cairo_surface_status(surface.get())));
  }
  return Status::Ok();
}

// `picture` scaled to cover a width x height frame, over black.
CairoSurface Cover(cairo_surface_t* picture, int32_t width, int32_t height) {
  CairoSurface frame(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  CairoContext cr(cairo_create(frame.get()));
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  cairo_paint(cr.get());
  const double pictureWidth = cairo_image_surface_get_width(picture);
  const double pictureHeight = cairo_image_surface_get_height(picture);
  const double scale = std::max(width / pictureWidth, height / pictureHeight);
  cairo_translate(cr.get(), (width - pictureWidth * scale) / 2,
                  (height - pictureHeight * scale) / 2);
  cairo_scale(cr.get(), scale, scale);
  cairo_set_source_surface(cr.get(), picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
  // Edge pixels repeat outwards, so that filtering at the border does not fade into black.
  cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
  cairo_paint(cr.get());
  return frame;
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
    const auto* row =
        reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int32_t x = 0; x < width; ++x) rgb.push_back(row[x] & 0xFFFFFFu);
  }
  return rgb;
}

}  // namespace

Status LoadCoverPicture(const std::string& path, int32_t width, int32_t height,
                        IndexedPicture& cover) {
  CairoSurface picture;
  if (Status read = ReadPng(path, picture); !read.ok()) return read;
  CairoSurface frame = Cover(picture.get(), width, height);
  if (cairo_surface_status(frame.get()) != CAIRO_STATUS_SUCCESS) {
    return Status::Failure(StatusCode::kInvalid,
                           "cannot scale picture '" + path + "' to " + std::to_string(width) +
                               " x " + std::to_string(height) + ": " +
                               cairo_status_to_string(cairo_surface_status(frame.get())));
  }
  cover = ReduceColours(PixelsOf(frame.get()), width, height);
  return Status::Ok();
}
