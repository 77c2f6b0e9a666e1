// The GIF writer, read back with giflib's own decoder.

#include "preview/gif_animation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/file_handle.h"
#include "support/gif_frames.h"
#include "support/memory_stream.h"

namespace {

// The channels run differently so that a mix-up between them shows: entry 10 is {10, 245, 5}.
Palette Greys() {
  Palette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                  static_cast<uint8_t>(i / 2)};
  }
  return palette;
}

// Runs the whole sequence from Begin to Finish into memory and returns the bytes. It uses EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value.
std::string WriteGif(int32_t width, int32_t height, int32_t delay,
                     const std::vector<std::vector<uint8_t>>& frames) {
  MemoryStream out;
  GifAnimation gif;
  EXPECT_TRUE(gif.Begin(out.stream(), width, height, Greys(), delay));
  for (const std::vector<uint8_t>& frame : frames) EXPECT_TRUE(gif.AddFrame(frame.data()));
  EXPECT_TRUE(gif.Finish());
  return out.Finish();
}

TEST(GifAnimation, FramesReadBackExactlyWithTheirPaletteDelayAndLooping) {
  const int32_t w = 9;
  const int32_t h = 5;
  std::vector<std::vector<uint8_t>> frames(4,
                                           std::vector<uint8_t>(static_cast<std::size_t>(w * h)));
  // The largest value is 44 * 5 = 220, so no index wraps round.
  for (std::size_t p = 0; p < static_cast<std::size_t>(w * h); ++p)
    frames[0][p] = static_cast<uint8_t>(p * 5);
  frames[1] = frames[0];
  // Row 2, column 3 held 21 * 5 = 105 and the pixel below, at row 4, column 7, held 215, so both
  // really change. The box round them spans columns 3 to 7 and rows 2 to 4.
  frames[1][2 * w + 3] = 255;  // one pixel
  frames[1][4 * w + 7] = 1;    // and another, further on
  frames[2] = frames[1];       // nothing changes
  // Differs from the frame before at the first pixel (255 against 0) and the last (211 against
  // 220), which forces a full-size rectangle.
  for (std::size_t p = 0; p < static_cast<std::size_t>(w * h); ++p)
    frames[3][p] = static_cast<uint8_t>(255 - p);

  DecodedGif gif = DecodeGif(WriteGif(w, h, 7, frames));

  ASSERT_TRUE(gif.ok) << gif.error;
  EXPECT_EQ(gif.width, w);
  EXPECT_EQ(gif.height, h);
  ASSERT_EQ(gif.palette.size(), 256u);
  for (std::size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(gif.palette[i], (std::array<uint8_t, 3>{Greys()[i].r, Greys()[i].g, Greys()[i].b}))
        << i;
  }
  EXPECT_TRUE(gif.loops);
  EXPECT_EQ(gif.loopCount, 0);
  // These are full 9 x 5 pictures, although two of them were stored as smaller rectangles.
  EXPECT_EQ(gif.frames, frames);
  for (int delay : gif.delays) EXPECT_EQ(delay, 7);
  for (int disposal : gif.disposals) EXPECT_EQ(disposal, DISPOSE_DO_NOT);
  ASSERT_EQ(gif.rects.size(), 4u);
  auto rect = [](const GifImageRect& r) {
    return std::vector<int>{r.left, r.top, r.width, r.height};
  };
  EXPECT_EQ(rect(gif.rects[0]), (std::vector<int>{0, 0, w, h})) << "the first frame is whole";
  EXPECT_EQ(rect(gif.rects[1]), (std::vector<int>{3, 2, 5, 3}))
      << "the box round the two changed pixels";
  EXPECT_EQ(rect(gif.rects[2]), (std::vector<int>{0, 0, 1, 1}))
      << "an unchanged frame is one pixel";
  EXPECT_EQ(rect(gif.rects[3]), (std::vector<int>{0, 0, w, h}));
}

TEST(GifAnimation, AFailedWriteIsReported) {
  // On Linux this device opens normally but fails each write as if the disk were full.
  const FileHandle fullFile = FileHandle::Open("/dev/full", "wb");
  std::FILE* full = fullFile.get();
  ASSERT_NE(full, nullptr);
  // Without buffering the failure shows inside Begin; otherwise the short header could sit in the
  // stream's buffer and seem written.
  std::setvbuf(full, nullptr, _IONBF, 0);
  GifAnimation gif;
  std::vector<uint8_t> frame(16, 3);
  EXPECT_FALSE(gif.Begin(full, 4, 4, Greys(), 3));
  EXPECT_FALSE(gif.AddFrame(frame.data()));
  EXPECT_FALSE(gif.Finish());
}

// An animation given up before Finish (a frame that could not be made, say) leaves the stream
// alone when it goes, even once the stream is closed.
TEST(GifAnimation, AnAbandonedAnimationWritesNothingMore) {
  char* data = nullptr;
  std::size_t size = 0;
  FileHandle memory(open_memstream(&data, &size));
  std::FILE* out = memory.get();
  std::size_t written = 0;
  {
    GifAnimation gif;
    std::vector<uint8_t> frame(16, 3);
    ASSERT_TRUE(gif.Begin(out, 4, 4, Greys(), 3));
    ASSERT_TRUE(gif.AddFrame(frame.data()));
    // open_memstream brings size up to date only on a flush or close, so both measurements flush
    // first.
    std::fflush(out);
    written = size;
  }
  std::fflush(out);
  EXPECT_EQ(size, written);
  EXPECT_TRUE(memory.Close());
  // The buffer belongs to the caller and may be freed only once the stream is closed.
  std::free(data);
}

}  // namespace
