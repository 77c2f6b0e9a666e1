// pfdtool preview as a designer runs it, its GIFs decoded with giflib's reader: still and
// moving fields, tables against the effects they were compiled from, the layouts, pictures,
// the feed line, frame sheets, and every refusal.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/command_refusals.h"
#include "support/effect_bytes.h"
#include "support/flowtab_cli.h"
#include "support/gif_frames.h"
#include "support/png_pixels.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

// Puts the subcommand's name before the arguments, so callers list just what follows it. The
// program is handed the temporary folder's path, which lets the tests use bare names for files
// written with dir.Write and found again through dir.File.
ProgramRun Preview(const TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), "preview");
  return RunProgram(PFDTOOL_BINARY, args, dir.path());
}

// Runs a preview that must succeed and decodes its GIF.
DecodedGif PreviewGif(const TempDir& dir, std::vector<std::string> args,
                      const std::string& out = "out.gif") {
  // The output option goes onto this function's own copy of the list, so callers must leave -o out
  // of theirs.
  args.push_back("-o");
  args.push_back(out);
  const ProgramRun run = Preview(dir, args);
  // These checks are EXPECTs because a gtest ASSERT can return only from a void function. After a
  // failed run the decoding still takes place, which is why several tests ASSERT the number of
  // frames before they index into them.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  DecodedGif gif = DecodeGif(ReadFileBytes(dir.File(out)));
  EXPECT_TRUE(gif.ok) << gif.error;
  return gif;
}

// Packs a palette entry as 0xRRGGBB, the form in which the tests write PNG pixels and read them
// back: {0x11, 0x22, 0x33} becomes 0x112233. An index beyond the palette throws from at() instead
// of reading past the end.
uint32_t ColourOf(const DecodedGif& gif, uint8_t index) {
  const std::array<uint8_t, 3>& c = gif.palette.at(index);
  return uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
}

// A uniform stream along x, integrated by Euler in 5 steps of 1.
EffectRecipe Stream(double speed) {
  EffectRecipe recipe;
  recipe.accuracy = 0;
  recipe.timeStep = 1.0;
  // This count is one below the steps taken: 4 gives the 5 steps on which the 5 pixel shift in the
  // stream test rests.
  recipe.steps = 4;
  ElementRecipe stream;
  stream.strength = speed;
  recipe.lists[0].push_back(stream);
  return recipe;
}

// A vortex and a source off the centre, with a random envelope: a field that moves
// everything differently and draws random numbers as it is compiled.
EffectRecipe Swirl() {
  EffectRecipe recipe;
  ElementRecipe vortex;
  vortex.x = 250;
  vortex.y = 200;
  vortex.strength = 900;
  // The envelope makes the compilation draw random numbers. The table test therefore also needs
  // flowtab and pfdtool to draw the same ones for the same effect.
  vortex.modulated = 1;
  vortex.flags = {0, 0, 0, 0, 0, 1};
  // The list an element is put in sets its kind: the recipes here use list 0 for the stream, 1 for
  // the source and 3 for the vortex.
  recipe.lists[3].push_back(vortex);
  ElementRecipe source;
  source.x = 400;
  source.y = 300;
  source.strength = 300;
  recipe.lists[1].push_back(source);
  return recipe;
}

TEST(PfdtoolPreview, AnEffectWithoutElementsGivesIdenticalFrames) {
  TempDir dir;
  dir.Write("still.pfd", BuildEffectBytes(EffectRecipe{}));
  for (const char* layout : {"dos", "winamp"}) {
    const DecodedGif gif = PreviewGif(dir, {"still.pfd", "--layout", layout, "--frames", "4"});
    ASSERT_EQ(gif.frames.size(), 4u) << layout;
    EXPECT_EQ(gif.width, layout[0] == 'd' ? 320 : 640);
    for (const std::vector<uint8_t>& frame : gif.frames)
      EXPECT_TRUE(frame == gif.frames[0]) << layout;
    // Four blank frames would also be identical, so one known pixel shows that the test picture
    // was really drawn. In the DOS layout the index is 102 * 320 + 160 = 32800.
    EXPECT_EQ(
        ColourOf(
            gif,
            gif.frames[0][static_cast<std::size_t>(gif.height / 2 * gif.width + gif.width / 2)]),
        0xFFFFFFu)
        << "the test picture's white mark at the centre";
    // A frame equal to the one before it is still stored, as a rectangle of a single pixel. The
    // loop starts at 1 because frame 0 has no predecessor and must carry the whole picture.
    for (std::size_t k = 1; k < 4; ++k)
      EXPECT_EQ(gif.rects[k].width * gif.rects[k].height, 1) << "nothing changed";
  }
}

// In the DOS layout a cell is 2 units wide, so a stream of speed 2 over 5 steps of 1 moves the
// picture 5 pixels a frame, wrapping round at the edge.
TEST(PfdtoolPreview, AUniformStreamMovesThePictureByItsSpeedEachFrame) {
  TempDir dir;
  for (double speed : {2.0, -2.0}) {
    dir.Write("stream.pfd", BuildEffectBytes(Stream(speed)));
    const DecodedGif gif = PreviewGif(dir, {"stream.pfd", "--frames", "6"});
    ASSERT_EQ(gif.frames.size(), 6u);
    // The speed's sign sets the direction, and running both signs shows that the wrapping works at
    // the left edge as well as the right.
    const int shift = speed > 0 ? 5 : -5;
    for (int k = 1; k < 6; ++k) {
      // Wrong pixels are counted and checked once a frame, so a broken field gives one message a
      // frame and not up to 65280.
      int wrong = 0;
      for (int y = 0; y < 204; ++y) {
        for (int x = 0; x < 320; ++x) {
          // The remainder in C++ keeps the sign of the dividend, so 320 is added before the second
          // one. For x = 2, shift 5 and k = 1 the first gives -3 and the second 317, the column
          // that wrapped round.
          const int from = ((x - shift * k) % 320 + 320) % 320;
          const auto at = [](int column, int row) {
            return static_cast<std::size_t>(row * 320 + column);
          };
          // Each frame is compared with frame 0 and not with its predecessor, so a drift that
          // builds up over the frames shows too: by frame 5 the picture must have moved exactly 25
          // pixels.
          wrong += gif.frames[static_cast<std::size_t>(k)][at(x, y)] != gif.frames[0][at(from, y)];
        }
      }
      EXPECT_EQ(wrong, 0) << "speed " << speed << ", frame " << k;
    }
  }
}

// One table layout in the words of both programs. The two option lists must ask for the same
// thing, or the animations compared below would differ for no fault of either program.
struct LayoutRun {
  std::vector<std::string> flowtab;  // the options flowtab compiles with
  std::vector<std::string> preview;  // the same in pfdtool's words
  std::size_t tableBytes;
};

// The sizes follow from cells times bytes per cell: 320 * 204 * 2 = 130560 for DOS, and for Linux
// a header of 48 bytes plus 2 bytes a cell at 6000 cells but 4 at 75000, which 16 bits cannot
// number. The last three rows change only what happens out of bounds, so they keep the DOS size.
// Keep the first four in place, because the short table test picks them by index.
const LayoutRun kLayouts[] = {
    {{}, {}, 130560},
    {{"-f2", "-x", "100", "-y", "60"},
     {"--layout", "linux", "--size", "100x60"},
     48 + 100 * 60 * 2},
    {{"-f2", "-x", "300", "-y", "250"},
     {"--layout", "linux", "--size", "300x250"},
     48 + 300 * 250 * 4},
    {{"-f3", "-b", "40"}, {"--layout", "winamp"}, 1228800},
    {{"-o2"}, {"--out-of-bounds", "clamp"}, 130560},
    {{"-o3"}, {"--out-of-bounds", "stay"}, 130560},
    {{"-o4", "-X", "17", "-Y", "9"}, {"--out-of-bounds", "point", "--map-point", "17,9"}, 130560},
};

TEST(PfdtoolPreview, ATableAndTheEffectItWasCompiledFromGiveTheSameAnimation) {
  TempDir dir;
  dir.Write("swirl.pfd", BuildEffectBytes(Swirl()));
  for (const LayoutRun& layout : kLayouts) {
    std::vector<std::string> compile{"swirl.pfd", "swirl.tab"};
    compile.insert(compile.end(), layout.flowtab.begin(), layout.flowtab.end());
    ASSERT_EQ(RunFlowtabProgram(compile, dir.path()).exitCode, 0);
    // The size shows that flowtab really built the layout meant here, before two animations of
    // some other layout are found equal.
    ASSERT_EQ(ReadFileBytes(dir.File("swirl.tab")).size(), layout.tableBytes);

    std::vector<std::string> fromEffect{"swirl.pfd", "--frames", "8"};
    fromEffect.insert(fromEffect.end(), layout.preview.begin(), layout.preview.end());
    const DecodedGif effect = PreviewGif(dir, fromEffect, "effect.gif");
    // The table is previewed without layout options, so pfdtool has to find the layout and the
    // grid's size from the table itself.
    const DecodedGif table = PreviewGif(dir, {"swirl.tab", "--frames", "8"}, "table.gif");
    // The first row has no preview options, and back() on an empty list is undefined, so that row
    // is named by hand.
    SCOPED_TRACE(layout.preview.empty() ? "dos" : layout.preview.back());
    EXPECT_TRUE(effect.frames == table.frames);
    // Two still animations would be equal as well; the last of the 8 frames must differ from the
    // first for the comparison to mean something.
    EXPECT_FALSE(effect.frames[7] == effect.frames[0]) << "the field moves the picture";
    // Equal files ask for more than equal frames: the palette, the delays and the stored
    // rectangles have to match too.
    EXPECT_EQ(ReadFileBytes(dir.File("effect.gif")), ReadFileBytes(dir.File("table.gif")));
  }
}

TEST(PfdtoolPreview, ATableOneByteShortOfItsLayoutIsRefused) {
  TempDir dir;
  dir.Write("swirl.pfd", BuildEffectBytes(Swirl()));
  // These four rows have four different table sizes. The remaining rows share the size of the
  // first and would repeat its case.
  for (const LayoutRun& layout : {kLayouts[0], kLayouts[1], kLayouts[2], kLayouts[3]}) {
    std::vector<std::string> compile{"swirl.pfd", "whole.tab"};
    compile.insert(compile.end(), layout.flowtab.begin(), layout.flowtab.end());
    ASSERT_EQ(RunFlowtabProgram(compile, dir.path()).exitCode, 0);
    const std::string whole = ReadFileBytes(dir.File("whole.tab"));
    // Dropping the last byte leaves the start of the table intact, so only the length can give it
    // away: a DOS table becomes 130559 bytes.
    dir.Write("short.tab", whole.substr(0, whole.size() - 1));
    const ProgramRun run = Preview(dir, {"short.tab", "-o", "short.gif"});
    EXPECT_EQ(run.exitCode, 4) << layout.tableBytes;
    EXPECT_NE(run.err.find("pfdtool preview: 'short.tab' "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::to_string(whole.size() - 1) + " bytes"), std::string::npos)
        << run.err;
    // The name short.gif serves all rounds, and since each one is refused the file must still be
    // absent after the last.
    EXPECT_FALSE(FileExists(dir.File("short.gif")));
  }
}

TEST(PfdtoolPreview, APictureOfTheTableSizeIsFrameZeroInItsOwnColours) {
  TempDir dir;
  dir.Write("still.pfd", BuildEffectBytes(EffectRecipe{}));
  std::vector<uint32_t> rgb;
  for (int y = 0; y < 204; ++y) {
    // The left 100 columns win over the top 50 rows, and the rest takes the third colour. The
    // areas are uneven and the channels differ, so a mirrored picture, swapped axes or swapped
    // channels would show.
    for (int x = 0; x < 320; ++x)
      rgb.push_back(x < 100 ? 0x112233u : y < 50 ? 0xFEDCBAu : 0x00FF7Fu);
  }
  ASSERT_TRUE(WritePngPixels(dir.File("picture.png"), 320, 204, rgb));
  const DecodedGif gif = PreviewGif(dir, {"still.pfd", "--image", "picture.png", "--frames", "2"});
  // Colours are compared and not indices, since the order of the palette is left to the program.
  // ASSERT stops at the first wrong pixel instead of reporting thousands.
  for (std::size_t p = 0; p < rgb.size(); ++p)
    ASSERT_EQ(ColourOf(gif, gif.frames[0][p]), rgb[p]) << p;
  EXPECT_TRUE(gif.frames[1] == gif.frames[0]);
}

TEST(PfdtoolPreview, TheFeedLineMovesThroughAStillField) {
  TempDir dir;
  dir.Write("still.pfd", BuildEffectBytes(EffectRecipe{}));
  // The feed option stands here without a style, since the next word is an option again, and so it
  // takes its default, the zigzag.
  const DecodedGif gif = PreviewGif(dir, {"still.pfd", "--feed", "--frames", "3"});
  EXPECT_FALSE(gif.frames[1] == gif.frames[0]);
  EXPECT_FALSE(gif.frames[2] == gif.frames[1]);
  // What the line drew stays: a still field keeps every pixel it has.
  for (std::size_t p = 0; p < gif.frames[0].size(); ++p) {
    // A pixel may change between frames 1 and 2 only because the line was drawn over it, so
    // whatever changed must now be white.
    if (gif.frames[2][p] != gif.frames[1][p]) {
      EXPECT_EQ(ColourOf(gif, gif.frames[2][p]), 0xFFFFFFu) << p;
    }
  }
}

TEST(PfdtoolPreview, FramesPerSecondSetTheDelayAndTheAnimationLoops) {
  TempDir dir;
  dir.Write("still.pfd", BuildEffectBytes(EffectRecipe{}));
  // GIF delays are whole hundredths of a second, so 100 / fps loses its fraction: 30 gives 3.33
  // and is stored as 3, 45 gives 2.22 and is stored as 2, while 0.5 gives exactly 200.
  for (auto [fps, delay] : {std::pair{"30", 3}, std::pair{"20", 5}, std::pair{"50", 2},
                            std::pair{"45", 2}, std::pair{"0.5", 200}}) {
    const DecodedGif gif = PreviewGif(dir, {"still.pfd", "--frames", "2", "--fps", fps});
    EXPECT_TRUE(gif.loops);
    // In a GIF's loop extension a count of 0 means that the animation repeats without end.
    EXPECT_EQ(gif.loopCount, 0);
    // The last frame carries the delay as well, so the jump back to the start keeps the pace.
    EXPECT_EQ(gif.delays, (std::vector<int>{delay, delay})) << fps;
  }
}

TEST(PfdtoolPreview, APngOutputHoldsTheFramesSideBySide) {
  TempDir dir;
  dir.Write("stream.pfd", BuildEffectBytes(Stream(2.0)));
  // The GIF of the same run serves as the reference for the sheet, which ties the two output
  // formats to each other. The moving stream makes frames differ, so a sheet in the wrong order
  // would fail.
  const DecodedGif gif = PreviewGif(dir, {"stream.pfd", "--frames", "5"});
  const ProgramRun run = Preview(dir, {"stream.pfd", "--frames", "5", "-o", "sheet.png"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const PngPixels sheet = ReadPngPixels(dir.File("sheet.png"));
  ASSERT_TRUE(sheet.ok);
  // A row holds 4 frames with gaps of 4 pixels, so it is 1292 wide. The fifth frame opens a second
  // row, which makes the sheet 412 high.
  EXPECT_EQ(sheet.width, 4 * 320 + 3 * 4);
  EXPECT_EQ(sheet.height, 2 * 204 + 4);
  for (int k = 0; k < 5; ++k) {
    // Each frame starts one frame plus one gap after its neighbour, 324 across and 208 down: frame
    // 3 starts at 972,0 and frame 4 at 0,208.
    const int left = k % 4 * 324;
    const int top = k / 4 * 208;
    for (int y = 0; y < 204; y += 7) {
      for (int x = 0; x < 320; x += 3) {
        ASSERT_EQ(
            sheet.At(left + x, top + y),
            ColourOf(
                gif,
                gif.frames[static_cast<std::size_t>(k)][static_cast<std::size_t>(y * 320 + x)]))
            << k << ": " << x << "," << y;
      }
    }
  }
}

TEST(PfdtoolPreview, EveryNKeepsSpacedFramesAndTheLastInTheSheetAndTheGif) {
  TempDir dir;
  dir.Write("stream.pfd", BuildEffectBytes(Stream(2.0)));
  const DecodedGif all = PreviewGif(dir, {"stream.pfd", "--frames", "8"});
  const DecodedGif spaced =
      PreviewGif(dir, {"stream.pfd", "--frames", "8", "--every", "3"}, "spaced.gif");
  // With a spacing of 3 the kept frames are 0, 3 and 6, and frame 7 joins them because it is the
  // last, though it is no multiple of 3.
  const std::vector<std::size_t> kept{0, 3, 6, 7};
  ASSERT_EQ(spaced.frames.size(), kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k)
    EXPECT_TRUE(spaced.frames[k] == all.frames[kept[k]]) << kept[k];
  const ProgramRun run =
      Preview(dir, {"stream.pfd", "--frames", "8", "--every", "3", "-o", "sheet.png"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const PngPixels sheet = ReadPngPixels(dir.File("sheet.png"));
  ASSERT_TRUE(sheet.ok);
  EXPECT_EQ(sheet.width, 4 * 320 + 3 * 4);
  // Four kept frames fill one row exactly, so there is neither a second row nor a gap below the
  // first.
  EXPECT_EQ(sheet.height, 204);
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const int left = static_cast<int>(k) * 324;
    for (int y = 0; y < 204; y += 5) {
      for (int x = 0; x < 320; x += 3) {
        ASSERT_EQ(sheet.At(left + x, y),
                  ColourOf(all, all.frames[kept[k]][static_cast<std::size_t>(y * 320 + x)]))
            << kept[k] << ": " << x << "," << y;
      }
    }
  }
}

TEST(PfdtoolPreview, EveryRefusalHasItsCodeAndOneLineAndWritesNothing) {
  TempDir dir;
  const std::string good = BuildEffectBytes(EffectRecipe{});
  EffectRecipe noIntegrator;
  noIntegrator.accuracy = 7;
  dir.Write("e.pfd", good);
  dir.Write("cut.pfd", good.substr(0, 30));
  dir.Write("accuracy.pfd", BuildEffectBytes(noIntegrator));
  // The count constructor is needed for zero bytes, because a literal would end at the first one.
  // A length of 1000 matches no fixed layout, and zeros carry no Linux header.
  dir.Write("odd.tab", std::string(1000, '\0'));
  dir.Write("text.png", "no picture");
  dir.Write("keep.gif", "an older animation");
  // A folder with this name has an ending that pfdtool accepts, so the run gets past the check of
  // the name and fails only at writing.
  std::filesystem::create_directory(dir.File(".gif"));
  std::filesystem::create_directory(dir.File("folder.tab"));
  // On Linux this special file can be opened, but reading it from address 0 fails because nothing
  // is mapped there. That reaches the error of a failed read, apart from that of a failed open.
  std::filesystem::create_symlink("/proc/self/mem", dir.File("memory.tab"));
  // Each row gives a name, the arguments after the subcommand, the exit code and a piece of the
  // message. Codes are shared by related faults: 1 for unreadable input, 6 for counts of frames, 9
  // for layout, mode and map point. Several rows sit just past a limit: 10001 frames, 51 fps, a
  // side of 65536, and column 320 of a grid whose columns run from 0 to 319.
  ExpectRefusals(
      "preview", dir,
      {
          {"MissingInput",
           {"missing.pfd", "-o", "out.gif"},
           1,
           "cannot open effect file 'missing.pfd'"},
          {"FolderInput", {".", "-o", "out.gif"}, 1, "cannot read effect file '.'"},
          {"MissingTable", {"missing.tab", "-o", "out.gif"}, 1, "cannot open 'missing.tab'"},
          {"FolderTable",
           {"folder.tab", "-o", "out.gif"},
           1,
           "cannot read 'folder.tab': Is a directory"},
          {"UnreadableSpecialTable",
           {"memory.tab", "-o", "out.gif"},
           1,
           "cannot read 'memory.tab': Input/output error"},
          {"CutShortEffect",
           {"cut.pfd", "-o", "out.gif"},
           2,
           "'cut.pfd' is not a complete effect file"},
          {"NoIntegrator", {"accuracy.pfd", "-o", "out.gif"}, 3, "'accuracy.pfd' has accuracy 7"},
          {"NoTableLayout",
           {"odd.tab", "-o", "out.gif"},
           4,
           "'odd.tab' is 1000 bytes, which is no table layout"},
          {"NotAPng",
           {"e.pfd", "--image", "text.png", "-o", "out.gif"},
           5,
           "'text.png' is not a PNG picture"},
          {"MissingPicture",
           {"e.pfd", "--image", "none.png", "-o", "out.gif"},
           5,
           "cannot open picture 'none.png'"},
          {"NoFrames",
           {"e.pfd", "--frames", "0", "-o", "out.gif"},
           6,
           "--frames '0' is not a whole number from 1 to 10000"},
          {"TooManyFrames", {"e.pfd", "--frames", "10001", "-o", "out.gif"}, 6, "--frames '10001'"},
          {"WordForFrames", {"e.pfd", "--frames", "many", "-o", "out.gif"}, 6, "--frames 'many'"},
          {"SheetTooLarge",
           {"e.pfd", "--frames", "1000", "-o", "out.png"},
           6,
           "--frames 1000 of 320 x 204 do not fit"},
          {"NoFps",
           {"e.pfd", "--fps", "0", "-o", "out.gif"},
           7,
           "--fps '0' is not a number from 0.01 to 50"},
          {"FastFps", {"e.pfd", "--fps", "101", "-o", "out.gif"}, 7, "--fps '101'"},
          {"FpsWithADelayBrowsersSlow", {"e.pfd", "--fps", "51", "-o", "out.gif"}, 7, "--fps '51'"},
          {"NoEvery",
           {"e.pfd", "--every", "0", "-o", "out.png"},
           6,
           "--every '0' is not a whole number from 1 to 10000"},
          {"ZeroSide",
           {"e.pfd", "--layout", "linux", "--size", "0x5", "-o", "out.gif"},
           8,
           "--size '0x5' is not WxH"},
          {"SideAbove65535",
           {"e.pfd", "--layout", "linux", "--size", "65536x1", "-o", "out.gif"},
           8,
           "--size '65536x1'"},
          {"NoSizeShape", {"e.pfd", "--size", "640", "-o", "out.gif"}, 8, "--size '640'"},
          {"UnknownLayout",
           {"e.pfd", "--layout", "amiga", "-o", "out.gif"},
           9,
           "--layout 'amiga' is not one of dos, linux, winamp"},
          {"UnknownMode",
           {"e.pfd", "--out-of-bounds", "bounce", "-o", "out.gif"},
           9,
           "--out-of-bounds 'bounce'"},
          {"MapPointOutside",
           {"e.pfd", "--out-of-bounds", "point", "--map-point", "320,0", "-o", "out.gif"},
           9,
           "--map-point '320,0' is not C,R inside the 320 x 204 grid"},
          {"OutputName",
           {"e.pfd", "-o", "out.jpg"},
           10,
           "'out.jpg' ends in none of .gif, .png, .webm and .mp4"},
          {"NoFolder", {"e.pfd", "-o", "no/such/out.gif"}, 11, "cannot write 'no/such/out.gif'"},
          {"OutputIsAFolder", {"e.pfd", "-o", ".gif"}, 11, "cannot write '.gif'"},
      });
  // A refused run leaves an earlier animation as it was.
  const ProgramRun refused = Preview(dir, {"cut.pfd", "-o", "keep.gif"});
  // The output must not be opened before the input has been accepted, since opening it for writing
  // would empty the older file.
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(ReadFileBytes(dir.File("keep.gif")), "an older animation");
}

}  // namespace
