/*
 * Lays equal-sized frames of palette indices out on one Cairo surface and writes it as a PNG. The
 * constructor makes the surface and paints it all dark, so gaps and unfilled cells keep that
 * colour. AddFrame then writes colours straight into the surface's memory, with added_ choosing
 * the cell. Fits has to hold before construction, since the constructor narrows the sides to int
 * unchecked.
 */
#include "preview/frame_sheet.h"

#include <algorithm>

namespace {

constexpr int64_t kMaxSide = 32767;
// 256 MiB of pixels at most.
constexpr int64_t kMaxPixels = int64_t{1} << 26;

// Gaps lie only between frames: 4 frames of 100 with a gap of 4 take 4 * 100 + 3 * 4 = 412.
int64_t SheetSide(int64_t frameSide, int64_t count, int64_t gap) {
  return count * frameSide + (count - 1) * gap;
}

}  // namespace

FrameSheet::FrameSheet(int32_t width, int32_t height, const Palette& palette, int32_t frameCount)
    : width_(width), height_(height), frameCount_(frameCount), palette_(palette) {
  const int32_t columns = std::min(frameCount, kColumns);
  const int32_t rows = (frameCount + kColumns - 1) / kColumns;
  sheet_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                          static_cast<int>(SheetSide(width, columns, kGap)),
                                          static_cast<int>(SheetSide(height, rows, kGap))));
  ThrowWhenOutOfMemory(cairo_surface_status(sheet_.get()));
  CairoContext cr(cairo_create(sheet_.get()));
  cairo_set_source_rgb(cr.get(), 0.15, 0.15, 0.15);
  cairo_paint(cr.get());
}

bool FrameSheet::Fits(int32_t width, int32_t height, int32_t frameCount) {
  const int64_t columns = std::min(frameCount, kColumns);
  const int64_t rows = (int64_t{frameCount} + kColumns - 1) / kColumns;
  const int64_t sheetWidth = SheetSide(width, columns, kGap);
  const int64_t sheetHeight = SheetSide(height, rows, kGap);
  // The sides are tested first, which keeps the product below within 64 bits.
  return frameCount >= 1 && sheetWidth <= kMaxSide && sheetHeight <= kMaxSide &&
         sheetWidth * sheetHeight <= kMaxPixels;
}

bool FrameSheet::AddFrame(const uint8_t* pixels) {
  if (added_ >= frameCount_ || cairo_surface_status(sheet_.get()) != CAIRO_STATUS_SUCCESS)
    return false;
  // Cairo wants a flush before its pixels are touched directly and mark_dirty afterwards.
  cairo_surface_flush(sheet_.get());
  // With frames 100 wide, the sixth (added_ 5) lands in column 1, row 1, so left is 104.
  const int32_t left = added_ % kColumns * (width_ + kGap);
  const int32_t top = added_ / kColumns * (height_ + kGap);
  const int32_t stride = cairo_image_surface_get_stride(sheet_.get());
  unsigned char* data = cairo_image_surface_get_data(sheet_.get());
  for (int32_t y = 0; y < height_; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(data + static_cast<std::ptrdiff_t>(top + y) * stride) + left;
    const uint8_t* source = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    for (int32_t x = 0; x < width_; ++x) {
      const Rgb& c = palette_[source[x]];
      row[x] = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    }
  }
  cairo_surface_mark_dirty(sheet_.get());
  ++added_;
  return true;
}

bool FrameSheet::WriteTo(std::FILE* out) {
  return cairo_surface_status(sheet_.get()) == CAIRO_STATUS_SUCCESS && WritePng(sheet_.get(), out);
}
