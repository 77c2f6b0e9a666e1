/*
 * Decodes a GIF held in memory into full-screen frames of palette indices. giflib pulls the bytes
 * through ReadMemory, and DecodeGif then walks the images in order, handing one shared screen to
 * Compose. That screen carries the state left by earlier images, so images cannot be skipped or
 * reordered. `ok` is set only after the last one.
 */
#include "support/gif_frames.h"

#include <gif_lib.h>

#include <cstring>

namespace {

struct MemoryInput {
  const std::string* bytes;
  std::size_t at = 0;
};

// Near the end it returns fewer bytes than asked for, and then 0, which giflib treats as a failed
// read.
int ReadMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* input = static_cast<MemoryInput*>(gif->UserData);
  const std::size_t left = input->bytes->size() - input->at;
  const std::size_t n = std::min(left, static_cast<std::size_t>(length));
  std::memcpy(out, input->bytes->data() + input->at, n);
  input->at += n;
  return static_cast<int>(n);
}

void ReadLooping(const SavedImage& image, DecodedGif& gif) {
  for (int e = 0; e < image.ExtensionBlockCount; ++e) {
    const ExtensionBlock& block = image.ExtensionBlocks[e];
    if (block.Function != APPLICATION_EXT_FUNC_CODE || block.ByteCount != 11 ||
        std::memcmp(block.Bytes, "NETSCAPE2.0", 11) != 0 || e + 1 >= image.ExtensionBlockCount) {
      continue;
    }
    // giflib keeps the sub-block after the name as the next extension block. Its bytes are 1, then
    // the count with the low byte first: 1, 44, 1 means 300 loops.
    const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
    gif.loops = true;
    if (data.ByteCount == 3 && data.Bytes[0] == 1)
      gif.loopCount = data.Bytes[1] | data.Bytes[2] << 8;
  }
}

void Compose(GifFileType* file, int index, std::vector<uint8_t>& screen, DecodedGif& gif) {
  const SavedImage& image = file->SavedImages[index];
  const GifImageDesc& d = image.ImageDesc;
  GraphicsControlBlock control{};
  // These defaults hold when the image has no graphics control block; NO_TRANSPARENT_COLOR is -1,
  // which no pixel value equals.
  control.DisposalMode = DISPOSAL_UNSPECIFIED;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  DGifSavedExtensionToGCB(file, index, &control);
  const std::vector<uint8_t> before = screen;
  for (int y = 0; y < d.Height; ++y) {
    for (int x = 0; x < d.Width; ++x) {
      const uint8_t value = image.RasterBits[y * d.Width + x];
      if (value == control.TransparentColor) continue;
      screen[static_cast<std::size_t>((d.Top + y) * gif.width + d.Left + x)] = value;
    }
  }
  // Must be stored before disposal, which prepares the screen for the next image only.
  gif.frames.push_back(screen);
  gif.rects.push_back({d.Left, d.Top, d.Width, d.Height});
  gif.delays.push_back(control.DelayTime);
  gif.disposals.push_back(control.DisposalMode);
  if (control.DisposalMode == DISPOSE_PREVIOUS) screen = before;
  if (control.DisposalMode == DISPOSE_BACKGROUND) {
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        screen[static_cast<std::size_t>((d.Top + y) * gif.width + d.Left + x)] =
            static_cast<uint8_t>(file->SBackGroundColor);
      }
    }
  }
}

}  // namespace

DecodedGif DecodeGif(const std::string& bytes) {
  DecodedGif gif;
  MemoryInput input{&bytes};
  int error = 0;
  GifFileType* file = DGifOpen(&input, ReadMemory, &error);
  if (file == nullptr) {
    gif.error = GifErrorString(error);
    return gif;
  }
  if (DGifSlurp(file) != GIF_OK) {
    // The error code is read before closing, because DGifCloseFile frees `file`.
    gif.error = GifErrorString(file->Error);
    DGifCloseFile(file, &error);
    return gif;
  }
  gif.width = file->SWidth;
  gif.height = file->SHeight;
  if (file->SColorMap != nullptr) {
    for (int i = 0; i < file->SColorMap->ColorCount; ++i) {
      const GifColorType& c = file->SColorMap->Colors[i];
      gif.palette.push_back({c.Red, c.Green, c.Blue});
    }
  }
  std::vector<uint8_t> screen(
      static_cast<std::size_t>(gif.width) * static_cast<std::size_t>(gif.height),
      static_cast<uint8_t>(file->SBackGroundColor));
  for (int i = 0; i < file->ImageCount; ++i) {
    ReadLooping(file->SavedImages[i], gif);
    Compose(file, i, screen, gif);
  }
  gif.ok = true;
  DGifCloseFile(file, &error);
  return gif;
}
