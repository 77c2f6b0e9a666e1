/*
 * Turns a palette choice into colours, from a PNG picture, a GIMP palette file or the built-in
 * set. LoadPalette goes by the file extension first and tries the choice as a built-in name only
 * when neither extension matches. Failures go through Refuse, which sets the fault and the message
 * together and gives the empty result that the loaders pass on.
 */
#include "preview/palette_file.h"

#include <fstream>
#include <iterator>

#include "document/effect_input.h"
#include "preview/png_reading.h"
#include "render/gimp_palette.h"
#include "render/palettes.h"

namespace {

std::optional<Palette> Refuse(PaletteFault why, std::string message, PaletteFault& fault,
                              std::string& error) {
  fault = why;
  error = std::move(message);
  return std::nullopt;
}

std::optional<Palette> LoadGimp(const std::string& path, PaletteFault& fault, std::string& error) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream)
    return Refuse(PaletteFault::kUnreadable, "cannot open palette '" + path + "'", fault, error);
  const std::string text((std::istreambuf_iterator<char>(stream)),
                         std::istreambuf_iterator<char>());
  // Holds the parser's reason, worded to follow on from the palette's name in the message below.
  std::string why;
  std::optional<Palette> palette = ParseGimpPalette(text, why);
  if (!palette)
    return Refuse(PaletteFault::kBadGimpPalette, "palette '" + path + "' " + why, fault, error);
  return palette;
}

std::optional<Palette> LoadPng(const std::string& path, PaletteFault& fault, std::string& error) {
  CairoSurface picture;
  if (const Status read = ReadPng(path, picture); !read.ok()) {
    return Refuse(PaletteFault::kUnreadable, read.message(), fault, error);
  }
  const int width = cairo_image_surface_get_width(picture.get());
  const int height = cairo_image_surface_get_height(picture.get());
  // This check also guarantees the 256 pixels that the loop below indexes.
  if (width != 256 || height != 1) {
    return Refuse(PaletteFault::kBadPngPalette,
                  "palette picture '" + path + "' is " + std::to_string(width) + " x " +
                      std::to_string(height) + ", not 256 x 1",
                  fault, error);
  }
  const std::vector<uint32_t> pixels = PixelsOf(picture.get());
  Palette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    // The casts keep the low 8 bits of each shift: 0x123456 gives 0x12, 0x34 and 0x56.
    palette[i] = {static_cast<uint8_t>(pixels[i] >> 16), static_cast<uint8_t>(pixels[i] >> 8),
                  static_cast<uint8_t>(pixels[i])};
  }
  return palette;
}

}  // namespace

std::optional<Palette> LoadPalette(const std::string& choice, PaletteFault& fault,
                                   std::string& error) {
  // Set first, so that each successful path leaves kNone; error is not cleared.
  fault = PaletteFault::kNone;
  // A .png or .gpl choice never falls through to the names, so a missing file is reported as
  // unreadable, not as an unknown name.
  if (HasExtension(choice, ".png")) return LoadPng(choice, fault, error);
  if (HasExtension(choice, ".gpl")) return LoadGimp(choice, fault, error);
  if (std::optional<Palette> builtin = BuiltinPalette(choice)) return builtin;
  std::string names;
  for (std::string_view name : BuiltinPaletteNames())
    names += (names.empty() ? "" : ", ") + std::string(name);
  return Refuse(
      PaletteFault::kUnknownName,
      "--palette '" + choice + "' is no built-in palette (" + names + ") nor a .png or .gpl file",
      fault, error);
}
