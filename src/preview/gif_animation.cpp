/*
 * Encodes frames of palette indices as an animated GIF through giflib, whose output reaches the
 * stream by way of Write. The calls run Begin, AddFrame for each frame, then Finish; failed_ stays
 * set after a failure, so later frames are refused and Finish returns false. AddFrame compares the
 * new frame with previous_, and PutFrame stores only the area that changed.
 */
#include "preview/gif_animation.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr GifByteType kLoopForever[3] = {1, 0, 0};

}  // namespace

GifAnimation::~GifAnimation() {
  // Abandoned before Finish: release giflib's state, but write nothing more to a stream that
  // its owner may have closed already.
  out_ = nullptr;
  int error = 0;
  if (gif_ != nullptr) EGifCloseFile(gif_, &error);
}

int GifAnimation::Write(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* self = static_cast<GifAnimation*>(gif->UserData);
  // The destructor clears out_ before closing. Claiming the full length here lets giflib run
  // through its closing writes while nothing reaches the stream.
  if (self->out_ == nullptr) return length;
  const auto size = static_cast<std::size_t>(length);
  const std::size_t written = std::fwrite(bytes, 1, size, self->out_);
  if (written != size) self->failed_ = true;
  return static_cast<int>(written);
}

bool GifAnimation::Begin(std::FILE* out, int32_t width, int32_t height, const Palette& palette,
                         int32_t delayCentiseconds) {
  out_ = out;
  width_ = width;
  height_ = height;
  delay_ = delayCentiseconds;
  int error = 0;
  gif_ = EGifOpen(this, &GifAnimation::Write, &error);
  if (gif_ == nullptr) return false;
  // Selects GIF89a, the version that has the extension blocks used for looping and delays.
  EGifSetGifVersion(gif_, true);
  GifColorType colours[256];
  for (std::size_t i = 0; i < palette.size(); ++i)
    colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  ColorMapObject* map = GifMakeMapObject(256, colours);
  bool ok = map != nullptr && EGifPutScreenDesc(gif_, width, height, 8, 0, map) == GIF_OK;
  // giflib keeps its own copy of the map, so this one is freed on success and failure alike.
  GifFreeMapObject(map);
  ok = ok && EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_OK &&
       EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever) == GIF_OK &&
       EGifPutExtensionTrailer(gif_) == GIF_OK;
  previous_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  line_.resize(static_cast<std::size_t>(width));
  if (!ok) failed_ = true;
  return !failed_;
}

GifAnimation::Rectangle GifAnimation::ChangedRectangle(const uint8_t* pixels) const {
  int32_t left = width_;
  int32_t right = -1;
  int32_t top = height_;
  int32_t bottom = -1;
  for (int32_t y = 0; y < height_; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    const uint8_t* now = pixels + row;
    const uint8_t* before = previous_.data() + row;
    int32_t first = 0;
    while (first < width_ && now[first] == before[first]) ++first;
    if (first == width_) continue;
    // The pixel at first differs, so the scan back stops there at the latest and needs no bound.
    int32_t last = width_ - 1;
    while (now[last] == before[last]) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  // An image needs some area, so an unchanged frame redraws one pixel and still takes up its
  // delay.
  if (right < 0) return {0, 0, 1, 1};
  // Both edges are inclusive: columns 3 to 7 give a width of 7 - 3 + 1 = 5.
  return {left, top, right - left + 1, bottom - top + 1};
}

bool GifAnimation::PutFrame(const uint8_t* pixels, const Rectangle& area) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay_;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_OK ||
      EGifPutImageDesc(gif_, area.left, area.top, area.width, area.height, false, nullptr) !=
          GIF_OK) {
    return false;
  }
  for (int32_t y = area.top; y < area.top + area.height; ++y) {
    const uint8_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                         static_cast<std::size_t>(area.left);
    // EGifPutLine takes a writable line, so it gets a copy and the caller's pixels stay const.
    std::memcpy(line_.data(), row, static_cast<std::size_t>(area.width));
    if (EGifPutLine(gif_, line_.data(), area.width) != GIF_OK) return false;
  }
  return true;
}

bool GifAnimation::AddFrame(const uint8_t* pixels) {
  if (gif_ == nullptr || failed_) return false;
  const Rectangle area = first_ ? Rectangle{0, 0, width_, height_} : ChangedRectangle(pixels);
  first_ = false;
  if (!PutFrame(pixels, area)) failed_ = true;
  // The whole frame is kept, since with "do not dispose" that is what the viewer shows when the
  // next rectangle is drawn.
  std::memcpy(previous_.data(), pixels, previous_.size());
  return !failed_;
}

bool GifAnimation::Finish() {
  if (gif_ == nullptr) return false;
  int error = 0;
  const bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
  // Keeps the destructor from closing it again, and makes a later AddFrame or Finish return false.
  gif_ = nullptr;
  return closed && !failed_;
}
