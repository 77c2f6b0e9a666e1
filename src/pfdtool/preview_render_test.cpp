// pfdtool preview with the visualiser's steps: the default outputs byte for byte as before,
// videos with sound read back with FFmpeg's own readers, and the refusals of the new options.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "preview/sound_file.h"
#include "render/frame_renderer.h"
#include "render/palettes.h"
#include "render/sound_source.h"
#include "render/translation_table.h"
#include "support/command_refusals.h"
#include "support/gif_frames.h"
#include "support/png_pixels.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/video_probe.h"

namespace {

// Each byte is mixed in by XOR before the multiplication, which wraps modulo 2^64 as unsigned
// arithmetic does. An order the other way round would give a different hash, and none of the
// stored values would match.
uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325u;
  // The cast matters where char is signed: a byte of 0x80 or more would be sign-extended and flip
  // the upper 56 bits of the hash as well.
  for (char byte : bytes) hash = (hash ^ static_cast<uint8_t>(byte)) * 0x100000001b3u;
  return hash;
}

ProgramRun Preview(const TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), "preview");
  return RunProgram(PFDTOOL_BINARY, args, dir.path());
}

// The examples lie in the build tree while the program works in a temporary folder, so they are
// named by their full path.
std::string Example(const std::string& name) {
  return std::string(FLOWTAB_BUILD_DIR) + "/examples/" + name + ".pfd";
}

// The shipped examples' previews with today's options, against the FNV-1a hashes of the files
// pfdtool wrote before the renderer took over the frames (main at 3b6d51c).
TEST(PfdtoolPreviewBytes, TheDefaultPreviewsOfTheExamplesAreUnchanged) {
  // The hash covers the whole output file, so a change in the GIF or PNG encoding fails here just
  // as a change in the pictures does. An intended change of either needs new hashes.
  struct Case {
    const char* example;
    std::vector<std::string> args;
    const char* out;
    uint64_t hash;
  };
  const std::vector<Case> cases = {
      {"whirlpool", {}, "a.gif", 0x84fa03869505a66fu},
      {"whirlpool", {"--feed", "--frames", "20"}, "a.gif", 0x5228fcde3eb31919u},
      {"whirlpool", {"--layout", "winamp", "--frames", "8"}, "a.gif", 0x054f6875dffb26a6u},
      {"whirlpool", {"--frames", "4"}, "a.png", 0xd2a24f047b9f741du},
      {"source_sink", {}, "a.gif", 0x7c3514c99d7cde76u},
      {"source_sink", {"--feed", "--frames", "20"}, "a.gif", 0x2d15b31aa5a3d117u},
      {"source_sink", {"--layout", "winamp", "--frames", "8"}, "a.gif", 0x0ec9eb87267eed30u},
      {"source_sink", {"--frames", "4"}, "a.png", 0xa05fa89118c4c2f2u},
      {"doublet_stream", {}, "a.gif", 0x6e60c1fed977748cu},
      {"doublet_stream", {"--feed", "--frames", "20"}, "a.gif", 0xdb5dae53382363ddu},
      {"doublet_stream", {"--layout", "winamp", "--frames", "8"}, "a.gif", 0x3d32d5cf6c7d8201u},
      {"doublet_stream", {"--frames", "4"}, "a.png", 0xaa3cca322147a940u},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::vector<std::string> args = {Example(c.example), "-o", c.out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = Preview(dir, args);
    // The cases write to the same two names in one folder. Stopping at a failed run keeps the file
    // of an earlier case from being hashed in its place.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Fnv1a(ReadFileBytes(dir.File(c.out))), c.hash)
        << c.example << " " << testing::PrintToString(c.args);
  }
}

// Appends the low `width` bytes of the value, lowest first: 0x1234 with width 2 gives 34 12. The
// width may be 4 at most, because shifting a 32-bit value by 32 is undefined.
void PutLittle(std::string& bytes, uint32_t value, int width) {
  for (int b = 0; b < width; ++b) bytes.push_back(static_cast<char>(value >> (8 * b)));
}

// A 96 x 64 Linux table that turns the picture a little about its centre (each pixel takes
// the colour from a step round the circle, by whole-pixel shifts of each quadrant).
std::string TurningTable(int32_t width, int32_t height) {
  std::string bytes = "HDKB";
  // Zeros fill the header up to byte 44, where the width and height follow in 2 bytes each. The
  // entries therefore start at byte 48, and a 96 x 64 table has 48 + 6144 * 2 = 12336 bytes.
  bytes.resize(44, '\0');
  PutLittle(bytes, static_cast<uint32_t>(width), 2);
  PutLittle(bytes, static_cast<uint32_t>(height), 2);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int32_t dx = x < width / 2 ? 1 : -1;
      const int32_t dy = y < height / 2 ? -1 : 1;
      // The top left and bottom right quadrants take their colour from the side, the other two
      // from above or below. In a 96 x 64 table, pixel 10,10 takes from 11,10 and pixel 60,10 from
      // 60,9.
      const bool across = (x < width / 2) == (y < height / 2);
      // Clamping keeps the source inside the picture: a pixel of the top row whose source would be
      // row -1 takes its own colour instead.
      const int32_t sx = std::clamp(x + (across ? dx : 0), 0, width - 1);
      const int32_t sy = std::clamp(y + (across ? 0 : dy), 0, height - 1);
      // An entry is the number of the source pixel, counted row by row, so 11,10 in a table 96
      // wide is 971. Two bytes hold it only while the table has no more than 65536 pixels.
      PutLittle(bytes, static_cast<uint32_t>(sy * width + sx), 2);
    }
  }
  return bytes;
}

// Two seconds of 22050 Hz stereo: 440 Hz on the left, 660 Hz on the right, swelling.
std::string ToneWav() {
  // That makes 44100 sample frames of 4 bytes each, so the data is 176400 bytes long.
  const uint32_t rate = 22050, frames = 2 * rate;
  std::string data;
  for (uint32_t n = 0; n < frames; ++n) {
    const double t = n / static_cast<double>(rate);
    // The swell runs between 0.3 and 0.9, so the left channel peaks at 18000 and stays within 16
    // bits.
    const double swell = 0.3 + 0.6 * std::fabs(std::sin(3.14159 * t));
    // The value goes through int16_t first, because converting a negative double straight to an
    // unsigned type is undefined. Left comes before right in each frame, as WAV interleaves its
    // channels.
    PutLittle(data,
              static_cast<uint16_t>(
                  static_cast<int16_t>(20000 * swell * std::sin(2 * 3.14159265 * 440 * t))),
              2);
    PutLittle(
        data,
        static_cast<uint16_t>(static_cast<int16_t>(12000 * std::sin(2 * 3.14159265 * 660 * t))), 2);
  }
  std::string wav = "RIFF";
  // The RIFF size leaves out the 8 bytes of its own name and length: 36 bytes of headers and the
  // data make 176436.
  PutLittle(wav, static_cast<uint32_t>(36 + data.size()), 4);
  wav += "WAVEfmt ";
  PutLittle(wav, 16, 4);
  // The fields of the format chunk have a fixed order: 1 for plain PCM, 2 channels, the rate, the
  // bytes per second (88200), the bytes per sample frame (4) and the bits per sample (16).
  PutLittle(wav, 1, 2);
  PutLittle(wav, 2, 2);
  PutLittle(wav, rate, 4);
  PutLittle(wav, rate * 4, 4);
  PutLittle(wav, 4, 2);
  PutLittle(wav, 16, 2);
  wav += "data";
  PutLittle(wav, static_cast<uint32_t>(data.size()), 4);
  return wav + data;
}

// Frame `frame` of the renderer as the video should show it, RGB, each pixel scale x scale.
std::vector<uint8_t> RenderedRgb(const std::string& tableBytes, const std::string& wavPath,
                                 int frame, int scale) {
  // Builds the expected picture without the command: the table, the sound and the renderer are
  // used directly, so the options, the scaling and the encoding of the video are checked against a
  // separate path.
  std::string error;
  const std::vector<uint8_t> raw(tableBytes.begin(), tableBytes.end());
  TranslationTable table;
  EXPECT_TRUE(ReadTranslationTable(raw, table).ok());
  SoundFileFault fault;
  std::optional<std::vector<int16_t>> samples = ReadSoundFile(wavPath, 1 << 20, fault, error);
  EXPECT_TRUE(samples) << error;
  const RecordedSound sound(std::move(*samples));
  // These settings must repeat the options of the video test. That test gives no frame rate, so
  // 3000 hundredths stands for the default of 30 frames a second, and the decay stays at its
  // default on both sides.
  RenderSettings settings;
  settings.feed = FeedStyle::kLine;
  settings.fade = FadeMode::kBlur;
  settings.fpsHundredths = 3000;
  // The renderer starts from a picture of index 0 throughout, one byte for each table entry, so
  // whatever is seen later was drawn by the feed.
  FrameRenderer renderer(table, settings, sound, std::vector<uint8_t>(table.source.size(), 0));
  const uint8_t* shown = nullptr;
  // Frames build on one another, so the ones before it have to be rendered too: for frame 10, Next
  // runs 11 times, and the last result is the one used.
  for (int k = 0; k <= frame; ++k) shown = renderer.Next();
  const Palette fire = *BuiltinPalette("fire");
  std::vector<uint8_t> rgb;
  for (int32_t y = 0; y < table.height * scale; ++y) {
    for (int32_t x = 0; x < table.width * scale; ++x) {
      // The integer divisions repeat each table pixel over a square of scale x scale: with scale
      // 2, output columns 4 and 5 both show table column 2.
      const Rgb& c = fire[shown[(y / scale) * table.width + x / scale]];
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  }
  return rgb;
}

TEST(PfdtoolPreviewVideo, AVideoWithSoundReadsBackWithItsStreamsLengthsAndPictures) {
  TempDir dir;
  const std::string table = TurningTable(96, 64);
  dir.Write("turn.tab", table);
  dir.Write("tone.wav", ToneWav());
  struct Case {
    const char* out;
    const char* container;
    const char* videoCodec;
    const char* audioCodec;
  };
  // Container names are FFmpeg's own, in which one reader lists the formats it handles, so the
  // whole list has to match and not just the file's ending.
  for (const Case& c : {Case{"out.webm", "matroska,webm", "vp9", "opus"},
                        Case{"out.mp4", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac"}}) {
    const ProgramRun run =
        Preview(dir, {"turn.tab", "--audio", "tone.wav", "--feed", "line", "--fade", "blur",
                      "--palette", "fire", "--seconds", "2", "--scale", "2", "-o", c.out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    const ProbedVideo video = ProbeVideo(dir.File(c.out));
    ASSERT_TRUE(video.ok) << video.error;
    EXPECT_EQ(video.container, c.container);
    EXPECT_EQ(video.videoCodec, c.videoCodec);
    EXPECT_EQ(video.audioCodec, c.audioCodec);
    EXPECT_EQ(video.videoStreams, 1);
    EXPECT_EQ(video.audioStreams, 1);
    EXPECT_EQ(video.width, 192);
    EXPECT_EQ(video.height, 128);
    // The length was given as 2 seconds and no frame rate, so at the default 30 a second there
    // must be exactly 60 frames.
    ASSERT_EQ(video.frames.size(), 60u) << c.out;
    // The lengths may be off by one frame's time, since audio codecs pack samples in blocks that
    // need not end with the last picture.
    EXPECT_NEAR(video.videoSeconds, 2.0, 1.0 / 30) << c.out;
    EXPECT_NEAR(video.audioSeconds, 2.0, 1.0 / 30) << c.out;
    // This length comes from the samples counted, not from the duration the file claims, so a
    // track with a right label but missing sound would fail.
    EXPECT_NEAR(static_cast<double>(video.audioSamples) / video.audioRate, 2.0, 1.0 / 30);
    // Both codecs lose detail, so the picture is judged by its signal-to-noise ratio and not byte
    // by byte. By frame 10 the fade and the table have worked on several drawn lines, so a wrong
    // setting or a frame out of place lowers the value.
    const double psnr = Psnr(video.frames[10], RenderedRgb(table, dir.File("tone.wav"), 10, 2));
    EXPECT_GE(psnr, 35.0) << c.out;
  }
}

// A palette file becomes the GIF's palette entry for entry; a built-in name its ramp.
TEST(PfdtoolPreviewPalette, AGimpFileAPngStripAndANameEachGiveTheGifItsColours) {
  TempDir dir;
  dir.Write("e.tab", TurningTable(8, 6));
  std::string gimp = "GIMP Palette\nName: made\nColumns: 8\n# made by the test\n";
  std::vector<uint32_t> strip;
  for (uint32_t i = 0; i < 256; ++i) {
    // Red rises, blue falls and green steps by 7, which is odd, so each entry differs in all three
    // channels from the others. Entry 37 is 37, 3, 218, since 37 * 7 = 259 wraps to 3.
    const uint32_t r = i, g = (i * 7) % 256, b = 255 - i;
    gimp += std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + "\tcolour\n";
    // The strip holds the same values with the channels moved round, so entry 37 is 218, 37, 3 and
    // the two files cannot be mistaken for each other.
    strip.push_back(b << 16 | r << 8 | g);
  }
  dir.Write("made.gpl", gimp);
  ASSERT_TRUE(WritePngPixels(dir.File("strip.png"), 256, 1, strip));
  for (const char* choice : {"made.gpl", "strip.png", "ice"}) {
    const ProgramRun run =
        Preview(dir, {"e.tab", "--palette", choice, "--frames", "2", "-o", "o.gif"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const DecodedGif gif = DecodeGif(ReadFileBytes(dir.File("o.gif")));
    ASSERT_TRUE(gif.ok) << gif.error;
    // The table has 48 pixels and can show few colours, yet the palette must come through whole
    // and in order, because entries are compared by index.
    ASSERT_EQ(gif.palette.size(), 256u);
    const Palette ice = *BuiltinPalette("ice");
    for (uint32_t i = 0; i < 256; ++i) {
      const std::array<uint8_t, 3> expected =
          std::string(choice) == "made.gpl"
              ? std::array<uint8_t, 3>{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7 % 256),
                                       static_cast<uint8_t>(255 - i)}
          : std::string(choice) == "strip.png"
              ? std::array<uint8_t, 3>{static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i),
                                       static_cast<uint8_t>(i * 7 % 256)}
              : std::array<uint8_t, 3>{ice[i].r, ice[i].g, ice[i].b};
      EXPECT_EQ(gif.palette[i], expected) << choice << " entry " << i;
    }
  }
}

TEST(PfdtoolPreviewVideo, EveryRefusalOfTheVisualiserOptionsHasItsCodeAndWritesNothing) {
  TempDir dir;
  dir.Write("e.tab", TurningTable(8, 6));
  // This begins with the right four letters and has the right ending, so the refusal has to come
  // from the attempt to read it as sound.
  dir.Write("text.wav", "RIFF but not a sound at all, just words in a file named like one");
  // A well-formed GIMP palette whose one fault is the number of its colours.
  std::string three = "GIMP Palette\nName: three\n#\n255 0 0 red\n0 255 0 green\n0 0 255 blue\n";
  dir.Write("three.gpl", three);
  // A PNG of one 8 x 6 frame.
  const ProgramRun made = RunProgram(
      PFDTOOL_BINARY, {"preview", "e.tab", "--frames", "1", "-o", "wide.png"}, dir.path());
  // A single frame makes a sheet of just that frame's size, so this is a readable PNG that fails
  // as a palette only through its 8 x 6 pixels.
  ASSERT_EQ(made.exitCode, 0) << made.err;
  // Limits are tried from just outside: a decay of 65 and -1, a scale of 0 and 17, 601 seconds. A
  // length of 400 seconds is below the cap of 600 but needs 12000 frames at 30 a second, more than
  // the 10000 allowed.
  ExpectRefusals(
      "preview", dir,
      {
          {"UnknownFeed", {"e.tab", "--feed", "wiggle", "-o", "o.gif"}, 12, "--feed 'wiggle'"},
          {"UnknownFade", {"e.tab", "--fade", "melt", "-o", "o.gif"}, 13, "--fade 'melt'"},
          {"DecayAbove64", {"e.tab", "--decay", "65", "-o", "o.gif"}, 14, "--decay '65'"},
          {"NegativeDecay", {"e.tab", "--decay", "-1", "-o", "o.gif"}, 14, "--decay '-1'"},
          {"UnknownPalette",
           {"e.tab", "--palette", "mauve", "-o", "o.gif"},
           15,
           "--palette 'mauve' is no built-in palette (fire, ice, rainbow, greys, sunset, toxic)"},
          {"MissingPalette",
           {"e.tab", "--palette", "none.gpl", "-o", "o.gif"},
           16,
           "cannot open palette 'none.gpl'"},
          {"ThreeColourGimp",
           {"e.tab", "--palette", "three.gpl", "-o", "o.gif"},
           17,
           "palette 'three.gpl' holds 3 colours, not 256"},
          {"WrongSizePng",
           {"e.tab", "--palette", "wide.png", "-o", "o.gif"},
           19,
           "palette picture 'wide.png' is 8 x 6, not 256 x 1"},
          {"MissingAudio",
           {"e.tab", "--audio", "none.wav", "-o", "o.gif"},
           20,
           "cannot open the sound file 'none.wav'"},
          {"AudioThatIsNotAudio",
           {"e.tab", "--audio", "text.wav", "-o", "o.webm"},
           21,
           "'text.wav' is no sound file FFmpeg can read"},
          {"ZeroSeconds", {"e.tab", "--seconds", "0", "-o", "o.gif"}, 22, "--seconds '0'"},
          {"SecondsAboveTheCap",
           {"e.tab", "--seconds", "601", "-o", "o.gif"},
           22,
           "--seconds '601'"},
          {"SecondsBeyond10000Frames",
           {"e.tab", "--seconds", "400", "-o", "o.gif"},
           22,
           "--seconds '400' is not a number from 0.01 to 600 that makes at most 10000 frames"},
          {"ScaleZero", {"e.tab", "--scale", "0", "-o", "o.webm"}, 23, "--scale '0'"},
          {"ScaleAbove16", {"e.tab", "--scale", "17", "-o", "o.webm"}, 23, "--scale '17'"},
          {"UnknownOutput",
           {"e.tab", "-o", "o.avi"},
           10,
           "'o.avi' ends in none of .gif, .png, .webm and .mp4"},
      });
}

// FFmpeg lives in the media module, which pfdtool finds beside itself or in the install's
// library folder. Without it only the previews that read sound or write video are refused.
TEST(PfdtoolPreviewVideo, TheMediaModuleIsNeededForSoundAndVideoAlone) {
  TempDir dir;
  dir.Write("turn.tab", TurningTable(32, 24));
  dir.Write("tone.wav", ToneWav());
  std::filesystem::create_directories(dir.File("bin"));
  const std::string alone = dir.File("bin/pfdtool");
  // The copy stands alone in its folder, so the search beside the program finds nothing, unlike in
  // the build tree.
  std::filesystem::copy_file(PFDTOOL_BINARY, alone);
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "preview");
    return RunProgram(alone, args, dir.path());
  };
  EXPECT_EQ(run({"turn.tab", "--frames", "2", "-o", "out.gif"}).exitCode, 0);
  // The whole error output is compared, so the message must be one line and name both places that
  // were searched.
  const std::string refusal = std::string("pfdtool preview: cannot load the sound and video "
                                          "support: no flowtab-media.so beside pfdtool or in ") +
                              FLOWTAB_MEDIA_DIR + "\n";
  // One case writes a video without sound, the other a GIF with sound, so each of the two needs
  // for the module is met by itself.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"turn.tab", "--frames", "2", "-o", "out.webm"},
        std::vector<std::string>{"turn.tab", "--frames", "2", "--audio", "tone.wav", "-o",
                                 "sound.gif"}}) {
    const ProgramRun refused = run(args);
    EXPECT_EQ(refused.exitCode, 25) << args.back();
    EXPECT_EQ(refused.err, refusal);
    EXPECT_FALSE(std::filesystem::exists(dir.File(args.back())));
  }
  // Installed: <prefix>/bin/pfdtool and the module in <prefix>/FLOWTAB_MEDIA_DIR.
  std::filesystem::create_directories(dir.File(FLOWTAB_MEDIA_DIR));
  // The temporary folder now plays the install prefix, with the program in bin and the module in
  // the library folder.
  std::filesystem::copy_file(MEDIA_MODULE,
                             dir.File(std::string(FLOWTAB_MEDIA_DIR) + "/flowtab-media.so"));
  // The same copy of the program is run again, so the module put in place is what turns the
  // refusal into a video.
  const ProgramRun video = run({"turn.tab", "--frames", "2", "--audio", "tone.wav", "-o", "out.webm"});
  EXPECT_EQ(video.exitCode, 0) << video.err;
  EXPECT_TRUE(ProbeVideo(dir.File("out.webm")).ok);
}

}  // namespace
