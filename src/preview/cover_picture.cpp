/*
 * Loads a PNG and turns it into an indexed picture of the frame's size. LoadCoverPicture reads the
 * file with ReadPng, has Cover draw it scaled and centred on a black surface, checks that
 * surface's status, and passes its pixels to ReduceColours. The output is assigned only after
 * these checks, so a failure leaves the caller's picture unchanged.
 */
#include "preview/cover_picture.h"

#include <algorithm>
#include <vector>

#include "preview/cairo_handles.h"
#include "preview/colour_reduction.h"
#include "preview/png_reading.h"

namespace {

// `picture` scaled to cover a width x height frame, over black.
CairoSurface Cover(cairo_surface_t* picture, int32_t width, int32_t height) {
  CairoSurface frame(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  CairoContext cr(cairo_create(frame.get()));
  // Black goes down first, so that transparent parts of the picture blend with it.
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  cairo_paint(cr.get());
  const double pictureWidth = cairo_image_surface_get_width(picture);
  const double pictureHeight = cairo_image_surface_get_height(picture);
  // The larger ratio fills both directions: 16 x 4 over 8 x 4 gives max(0.5, 1) = 1, and the
  // offset (8 - 16) / 2 = -4 cuts four columns on each side.
  const double scale = std::max(width / pictureWidth, height / pictureHeight);
  cairo_translate(cr.get(), (width - pictureWidth * scale) / 2,
                  (height - pictureHeight * scale) / 2);
  // Scaling comes after the translation, so the offset stays in frame pixels.
  cairo_scale(cr.get(), scale, scale);
  cairo_set_source_surface(cr.get(), picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
  // Edge pixels repeat outwards, so that filtering at the border does not fade into black.
  cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
  cairo_paint(cr.get());
  return frame;
}

}  // namespace

Status LoadCoverPicture(const std::string& path, int32_t width, int32_t height,
                        IndexedPicture& cover) {
  CairoSurface picture;
  if (Status read = ReadPng(path, picture); !read.ok()) return read;
  CairoSurface frame = Cover(picture.get(), width, height);
  // Cover does not check its Cairo calls; a frame that could not be created shows its error here,
  // before its pixels are read.
  if (cairo_surface_status(frame.get()) != CAIRO_STATUS_SUCCESS) {
    return Status::Failure(StatusCode::kInvalid,
                           "cannot scale picture '" + path + "' to " + std::to_string(width) +
                               " x " + std::to_string(height) + ": " +
                               cairo_status_to_string(cairo_surface_status(frame.get())));
  }
  cover = ReduceColours(PixelsOf(frame.get()), width, height);
  return Status::Ok();
}
