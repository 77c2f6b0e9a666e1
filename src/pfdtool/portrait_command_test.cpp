// pfdtool portrait as a designer runs it: a single vortex seen in the SVG's geometry and in
// the PNG's pixels, the displacement underneath, and every refusal.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/command_refusals.h"
#include "support/effect_bytes.h"
#include "support/flowtab_cli.h"
#include "support/png_pixels.h"
#include "support/run_program.h"
#include "support/svg_paths.h"
#include "support/temp_dir.h"

namespace {

constexpr double kPi = 3.141592653589793;
const char* const kGlyphFill = "fill:rgb(100%,82%,0%)";
const char* const kStreamline = "stroke:rgb(100%,100%,100%);stroke-opacity:1";
const char* const kFrameOutline = "stroke:rgb(60%,60%,60%)";

ProgramRun Portrait(const TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), "portrait");
  return RunProgram(PFDTOOL_BINARY, args, dir.path());
}

// One vortex away from the middle of the default 640 x 480 rectangle, traced with RK4.
EffectRecipe SingleVortex() {
  EffectRecipe recipe;
  recipe.integratorKind = 2;
  recipe.timeStep = 1.0;
  ElementRecipe vortex;
  vortex.x = 200;
  vortex.y = 300;
  vortex.strength = 3000;
  recipe.lists[3].push_back(vortex);
  recipe.texts = {"An author", "One vortex", "", ""};
  return recipe;
}

// The frame that shows the rectangle, found from its outline (drawn half a unit outside it).
struct Frame {
  double left = 0, top = 0, right = 0, bottom = 0;
  SvgPoint ToPage(double x, double y) const {
    return {left + x / 640.0 * (right - left), top + (480.0 - y) / 480.0 * (bottom - top)};
  }
};

Frame FindFrame(const std::vector<SvgPath>& paths) {
  Frame frame;
  for (const SvgPath& path : paths) {
    if (!path.Has(kFrameOutline)) continue;
    auto [minX, maxX] =
        std::minmax_element(path.points.begin(), path.points.end(),
                            [](const SvgPoint& a, const SvgPoint& b) { return a.x < b.x; });
    auto [minY, maxY] =
        std::minmax_element(path.points.begin(), path.points.end(),
                            [](const SvgPoint& a, const SvgPoint& b) { return a.y < b.y; });
    frame = {minX->x + 0.5, minY->y + 0.5, maxX->x - 0.5, maxY->y - 0.5};
  }
  return frame;
}

TEST(PfdtoolPortrait, TheSvgOfASingleVortexHasClosedStreamlinesAroundItAndItsGlyphAtItsPlace) {
  TempDir dir;
  dir.Write("vortex.pfd", BuildEffectBytes(SingleVortex()));
  const ProgramRun run = Portrait(dir, {"vortex.pfd", "-o", "vortex.svg"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  const std::vector<SvgPath> paths = ReadSvgPaths(ReadFileBytes(dir.File("vortex.svg")));
  const Frame frame = FindFrame(paths);
  ASSERT_GT(frame.right - frame.left, 700.0);
  EXPECT_NEAR((frame.bottom - frame.top) / (frame.right - frame.left), 0.75, 0.01);
  const SvgPoint centre = frame.ToPage(200, 300);

  int around = 0;
  for (const SvgPath& path : paths) {
    if (path.Has(kStreamline) && path.closed && WindingNumber(path.points, centre.x, centre.y) != 0)
      ++around;
  }
  EXPECT_GE(around, 3) << "closed streamlines around the vortex";

  // The glyph's centre mark: the filled disc whose points lie evenly about the vortex.
  bool marked = false;
  for (const SvgPath& path : paths) {
    if (!path.Has(kGlyphFill) || path.inClipPath) continue;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const SvgPoint& p : path.points) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y),
      maxY = std::max(maxY, p.y);
    }
    if (maxX - minX < 10 && std::fabs((minX + maxX) / 2 - centre.x) < 0.01 &&
        std::fabs((minY + maxY) / 2 - centre.y) < 0.01) {
      marked = true;
    }
  }
  EXPECT_TRUE(marked) << "a glyph centred on (" << centre.x << ", " << centre.y << ")";
}

TEST(PfdtoolPortrait, ThePngOfASingleVortexShowsTheGlyphAtItsPlaceAndRingsRoundIt) {
  TempDir dir;
  dir.Write("vortex.pfd", BuildEffectBytes(SingleVortex()));
  ASSERT_EQ(Portrait(dir, {"vortex.pfd", "-o", "vortex.svg", "--no-displacement"}).exitCode, 0);
  const ProgramRun run = Portrait(dir, {"vortex.pfd", "-o", "vortex.png", "--no-displacement"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Frame frame = FindFrame(ReadSvgPaths(ReadFileBytes(dir.File("vortex.svg"))));
  const PngPixels png = ReadPngPixels(dir.File("vortex.png"));
  ASSERT_TRUE(png.ok);
  const SvgPoint centre = frame.ToPage(200, 300);
  const int cx = static_cast<int>(centre.x);
  const int cy = static_cast<int>(centre.y);
  EXPECT_EQ(png.At(cx, cy), 0xFFD100u) << "the glyph's centre mark";

  // Along every one of 16 rays out from the vortex, streamlines cross at least twice within
  // 100 pixels (beyond the glyph); away from lines the frame is black.
  for (int ray = 0; ray < 16; ++ray) {
    int crossings = 0;
    bool onLine = false;
    for (double r = 25; r < 100; r += 0.5) {
      const int x = static_cast<int>(std::lround(cx + r * std::cos(ray * kPi / 8)));
      const int y = static_cast<int>(std::lround(cy + r * std::sin(ray * kPi / 8)));
      const bool white = (png.At(x, y) & 0xFF) > 0xC0 && (png.At(x, y) >> 16) > 0xC0;
      if (white && !onLine) ++crossings;
      onLine = white;
    }
    EXPECT_GE(crossings, 2) << "ray " << ray;
  }
}

// Without streamlines only the moves show: a stream to the right is red everywhere, apart
// from the cells at the left edge, whose points came from outside the grid.
// An envelope whose ring would be 1e-200 units wide draws no ring, and the picture is written
// (Cairo cannot draw a circle scaled that far down).
TEST(PfdtoolPortrait, AnEnvelopeRingTooSmallToShowIsLeftOut) {
  ElementRecipe source;
  source.x = 320;
  source.y = 240;
  source.strength = 30;
  source.modulated = 1;
  source.flags[EnvelopeFlag::kUseLinear] = 1;
  source.block[EnvelopeField::kLinearScale] = 1e200;
  EffectRecipe recipe;
  recipe.lists[1].push_back(source);
  TempDir dir;
  dir.Write("lin.pfd", BuildEffectBytes(recipe));
  const ProgramRun run = Portrait(dir, {"lin.pfd", "-o", "lin.png"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(ReadPngPixels(dir.File("lin.png")).ok);
}

TEST(PfdtoolPortrait, TheDisplacementUnderneathShowsDirectionAndCellsThatLeftTheGrid) {
  TempDir dir;
  EffectRecipe recipe;
  recipe.accuracy = 0;
  recipe.timeStep = 1.0;
  recipe.steps = 4;
  ElementRecipe stream;
  stream.strength = 4.0;  // 20 units, 10 DOS cells a frame
  stream.x = -500;
  recipe.lists[0].push_back(stream);
  dir.Write("stream.pfd", BuildEffectBytes(recipe));
  ASSERT_EQ(Portrait(dir, {"stream.pfd", "-o", "s.svg", "--lines", "0"}).exitCode, 0);
  ASSERT_EQ(Portrait(dir, {"stream.pfd", "-o", "s.png", "--lines", "0"}).exitCode, 0);
  const Frame frame = FindFrame(ReadSvgPaths(ReadFileBytes(dir.File("s.svg"))));
  const PngPixels png = ReadPngPixels(dir.File("s.png"));
  ASSERT_TRUE(png.ok);
  const int y = static_cast<int>((frame.top + frame.bottom) / 2);
  EXPECT_EQ(png.At(static_cast<int>(frame.left) + 2, y), 0x808080u) << "left the grid";
  EXPECT_EQ(png.At(static_cast<int>(frame.ToPage(60, 0).x), y), 0xFF0000u)
      << "moves right, full length";
  EXPECT_EQ(png.At(static_cast<int>(frame.right) - 2, y), 0xFF0000u);

  ASSERT_EQ(
      Portrait(dir, {"stream.pfd", "-o", "bare.png", "--lines", "0", "--no-displacement"}).exitCode,
      0);
  const PngPixels bare = ReadPngPixels(dir.File("bare.png"));
  EXPECT_EQ(bare.At(static_cast<int>(frame.ToPage(320, 0).x), y), 0x000000u);
}

// The words of an SVG portrait: the contents of its <text> elements, in order.
std::vector<std::string> SvgWords(const std::string& svg) {
  std::vector<std::string> words;
  for (std::size_t at = svg.find("<text "); at != std::string::npos;
       at = svg.find("<text ", at + 1)) {
    const std::size_t open = svg.find('>', at) + 1;
    words.push_back(svg.substr(open, svg.find("</text>", open) - open));
  }
  return words;
}

bool Holds(const std::vector<std::string>& words, const std::string& part) {
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& w) { return w.find(part) != std::string::npos; });
}

// The legend names only the kinds the effect holds, a vortex by its own sense of turning
// (a positive strength turns clockwise on the screen) and a sink apart from a source.
TEST(PfdtoolPortrait, TheLegendListsTheKindsTheEffectHoldsAndEachVortexsTurning) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, double>> elements;  // list, strength
    std::vector<std::string> listed;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"clockwise",
       {{3, 500}},
       {"turning clockwise"},
       {"counter-clockwise", "source", "sink", "doublet", "uniform flow", "envelope"}},
      {"counter-clockwise",
       {{3, -500}},
       {"turning counter-clockwise"},
       {"turning clockwise", "source", "doublet"}},
      {"both ways",
       {{3, 500}, {3, -500}},
       {"turning clockwise", "turning counter-clockwise"},
       {"source"}},
      {"source and sink", {{1, 400}, {1, -400}}, {"source", "sink"}, {"vortex", "doublet"}},
      {"stream and doublet", {{0, 1}, {2, 5000}}, {"uniform flow", "doublet"}, {"vortex"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    EffectRecipe recipe;
    double x = 200;
    for (auto [list, strength] : c.elements) {
      ElementRecipe element;
      element.x = x;
      element.y = 240;
      element.strength = strength;
      recipe.lists[static_cast<std::size_t>(list)].push_back(element);
      x += 240;
    }
    dir.Write("e.pfd", BuildEffectBytes(recipe));
    const ProgramRun run = Portrait(dir, {"e.pfd", "--lines", "2", "-o", "e.svg"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> words = SvgWords(ReadFileBytes(dir.File("e.svg")));
    for (const std::string& word : c.listed) EXPECT_TRUE(Holds(words, word)) << word;
    for (const std::string& word : c.absent) EXPECT_FALSE(Holds(words, word)) << word;
  }
}

// A source's glyph is orange and a sink's blue, in the field and in the legend alike.
TEST(PfdtoolPortrait, SourcesAndSinksHaveGlyphsOfTheirOwnColour) {
  const std::string sourceFill = "fill:rgb(100%,45%,20%)";
  const std::string sinkFill = "fill:rgb(35%,75%,100%)";
  for (double strength : {400.0, -400.0}) {
    SCOPED_TRACE(strength);
    TempDir dir;
    EffectRecipe recipe;
    ElementRecipe element;
    element.x = 320;
    element.y = 240;
    element.strength = strength;
    recipe.lists[1].push_back(element);
    dir.Write("e.pfd", BuildEffectBytes(recipe));
    ASSERT_EQ(Portrait(dir, {"e.pfd", "--lines", "0", "-o", "e.svg"}).exitCode, 0);
    const std::string svg = ReadFileBytes(dir.File("e.svg"));
    const bool source = strength > 0;
    EXPECT_EQ(svg.find(sourceFill) != std::string::npos, source);
    EXPECT_EQ(svg.find(sinkFill) != std::string::npos, !source);
  }
}

// A long title goes onto more lines instead of being cut; the page, and all on it, grows
// with --width; the SVG's raster is shown pixel for pixel.
TEST(PfdtoolPortrait, TitlesWrapPagesScaleWithTheWidthAndTheRasterStaysSharp) {
  TempDir dir;
  EffectRecipe recipe = SingleVortex();
  const std::string description =
      "A vortex away from the middle of the screen, with a description long enough to need "
      "a second line at any width";
  recipe.texts = {"An author", description, "", ""};
  dir.Write("v.pfd", BuildEffectBytes(recipe));
  ASSERT_EQ(Portrait(dir, {"v.pfd", "--width", "640", "-o", "v.svg"}).exitCode, 0);
  const std::string svg = ReadFileBytes(dir.File("v.svg"));
  const std::vector<std::string> words = SvgWords(svg);
  ASSERT_GE(words.size(), 2u);
  EXPECT_EQ(words[0] + " " + words[1], description + " \u2014 An author");
  EXPECT_NE(svg.find("<image style=\"image-rendering:pixelated\""), std::string::npos);

  std::vector<PngPixels> pages;
  for (const char* width : {"400", "800", "2000"}) {
    const std::string name = std::string("v") + width + ".png";
    ASSERT_EQ(Portrait(dir, {"v.pfd", "--width", width, "-o", name}).exitCode, 0);
    pages.push_back(ReadPngPixels(dir.File(name)));
    ASSERT_TRUE(pages.back().ok);
  }
  // Every page is the 800-wide one scaled: its margins and bands grow with the frame.
  for (std::size_t k = 0; k < 3; ++k) {
    const double scale = std::array{0.5, 1.0, 2.5}[k];
    EXPECT_NEAR(pages[k].width, 832 * scale, 1.0) << k;
    EXPECT_NEAR(pages[k].height, pages[1].height * scale, 1.0) << k;
  }
  // The glyph's centre mark (radius 3 at 800) is about 15 pixels across at 2000.
  const auto mark = [](const PngPixels& png, double scale) {
    const int cx = static_cast<int>(std::lround((16 + 200.0 / 640 * 800) * scale));
    int across = 0;
    for (int x = cx - 30; x <= cx + 30; ++x) {
      for (int y = 0; y < png.height; ++y) {
        if (png.At(x, y) == 0xFFD100u) {
          ++across;
          break;
        }
      }
    }
    return across;
  };
  EXPECT_GE(mark(pages[2], 2.5), 2 * mark(pages[1], 1.0));
}

TEST(PfdtoolPortrait, EveryRefusalHasItsCodeAndOneLineAndWritesNothing) {
  TempDir dir;
  const std::string good = BuildEffectBytes(SingleVortex());
  EffectRecipe noTracer = SingleVortex();
  noTracer.integratorKind = 9;
  EffectRecipe noAccuracy = SingleVortex();
  noAccuracy.accuracy = -1;
  EffectRecipe flat = SingleVortex();
  flat.domain = {0, 640, 100, 100};
  EffectRecipe infinite = SingleVortex();
  infinite.domain = {0, INFINITY, 0, 480};
  dir.Write("e.pfd", good);
  dir.Write("cut.pfd", good.substr(0, 100));
  dir.Write("tracer.pfd", BuildEffectBytes(noTracer));
  dir.Write("accuracy.pfd", BuildEffectBytes(noAccuracy));
  dir.Write("flat.pfd", BuildEffectBytes(flat));
  dir.Write("infinite.pfd", BuildEffectBytes(infinite));
  std::filesystem::create_directory(dir.File("folder.svg"));
  ExpectRefusals(
      "portrait", dir,
      {
          {"MissingEffect",
           {"missing.pfd", "-o", "out.png"},
           1,
           "cannot open effect file 'missing.pfd'"},
          {"FolderEffect", {".", "-o", "out.png"}, 1, "cannot read effect file '.'"},
          {"CutShort", {"cut.pfd", "-o", "out.png"}, 2, "'cut.pfd' is not a complete effect file"},
          {"NoTracer", {"tracer.pfd", "-o", "out.png"}, 3, "'tracer.pfd' names integrator kind 9"},
          {"NoAccuracy", {"accuracy.pfd", "-o", "out.png"}, 3, "'accuracy.pfd' has accuracy -1"},
          {"FlatRectangle",
           {"flat.pfd", "-o", "out.png"},
           4,
           "'flat.pfd' has a table rectangle that is not finite"},
          {"InfiniteRectangle",
           {"infinite.pfd", "-o", "out.png"},
           4,
           "'infinite.pfd' has a table rectangle"},
          {"TooManyLines",
           {"e.pfd", "--lines", "101", "-o", "out.png"},
           5,
           "--lines '101' is not a whole number from 0 to 100"},
          {"NarrowWidth",
           {"e.pfd", "--width", "319", "-o", "out.png"},
           6,
           "--width '319' is not a whole number from 320 to 4000"},
          {"SizeAbove65535",
           {"e.pfd", "--layout", "linux", "--size", "70000x2", "-o", "out.png"},
           7,
           "--size '70000x2'"},
          {"UnknownLayout", {"e.pfd", "--layout", "c64", "-o", "out.png"}, 8, "--layout 'c64'"},
          {"OutputName", {"e.pfd", "-o", "out.pdf"}, 9, "'out.pdf' ends in neither .png nor .svg"},
          {"OutputFolder", {"e.pfd", "-o", "folder.svg"}, 10, "cannot write 'folder.svg'"},
      });
  // Without the displacement the accuracy does not matter.
  EXPECT_EQ(Portrait(dir, {"accuracy.pfd", "--no-displacement", "-o", "out.png"}).exitCode, 0);
}

}  // namespace
