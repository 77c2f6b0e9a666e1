// pfdtool preview INPUT -o OUT.gif: what the visualiser's screen does with a table, as an
// animated GIF (or, for OUT.png, the frames side by side in one picture). INPUT is a table
// file or an effect (an effect file or JSON), compiled in memory as flowtab would compile it.

#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/progress_bar.h"
#include "base/replaced_file.h"
#include "base/whole_file.h"
#include "document/effect_document.h"
#include "document/effect_input.h"
#include "document/table_bytes.h"
#include "effect_json/effect_source.h"
#include "pfdtool/commands.h"
#include "pfdtool/memory_guard.h"
#include "pfdtool/option_words.h"
#include "pfdtool/progress_report.h"
#include "pfdtool/table_options.h"
#include "preview/animation.h"
#include "preview/cover_picture.h"
#include "preview/effect_table.h"
#include "preview/frame_sheet.h"
#include "preview/gif_animation.h"
#include "preview/spaced_frames.h"
#include "preview/test_picture.h"
#include "preview/translation_table.h"
#include "table/bar_progress.h"

namespace {

struct PreviewExit {
  enum Code : int {
    kOk = 0,
    kUnreadableInput = 1,
    kIncompleteEffect = 2,
    kNoIntegrator = 3,
    kNotATable = 4,
    kBadPicture = 5,
    kBadFrames = 6,
    kBadFps = 7,
    kBadSize = 8,
    kBadTableOption = 9,
    kBadOutputName = 10,
    kCannotWrite = 11,
  };
};

constexpr int64_t kMaxFrames = 10000;

constexpr const char* kPreviewFooter =
    "INPUT is a table when its name ends in .tab: DOS (130560 bytes), Winamp (1228800 bytes)\n"
    "or Linux/Macintosh (an \"HDKB\" header and the cells it announces). Any other INPUT is an\n"
    "effect, as an effect file or in JSON (told apart by content; - reads standard input),\n"
    "compiled in memory exactly as flowtab compiles it with the same layout, size and\n"
    "out-of-bounds options (ignored for a table; --size counts for linux only, --map-point\n"
    "for point only) and the effect's own integration settings.\n"
    "\n"
    "Frame 0 is the built-in test picture (rings, a grid and white marks) or --image, scaled\n"
    "to cover the table and reduced to 256 colours once. Each next frame gives every pixel the\n"
    "colour of the pixel its table cell names, as the visualiser does; colours are palette\n"
    "indices moved as they are. --feed draws a moving line into every frame, as the\n"
    "visualiser's music display would. The GIF loops forever; each frame after the first\n"
    "holds only the rectangle that changed, and shows for 1/FPS s rounded to 1/100 s: GIF\n"
    "delays count hundredths, and browsers slow a delay below 2/100 s to 1/10 s, so --fps\n"
    "above 50 is refused rather than stored as a delay that plays slower than asked.\n"
    "An OUT ending in .png gets the frames side by side, four to a row, in one picture.\n"
    "--every N keeps frames 0, N, 2N, ... and the last one (of --frames), in the GIF or\n"
    "the picture; --frames 61 --every 20 shows frames 0, 20, 40 and 60.\n"
    "The output is replaced only once it is complete; OUT - writes to standard output. On a\n"
    "terminal a progress bar shows on standard error once the work takes over half a second.\n"
    "\n"
    "Exit codes: 0 written; 1 INPUT cannot be opened or read; 2 the effect is incomplete (cut\n"
    "short, bad version word or element kind) or invalid JSON, or the command line is wrong\n"
    "(an unknown option, a missing value); 3 the effect's accuracy names no integrator\n"
    "(0 to 3); 4 the table file has no table layout's size, or a cell outside its grid;\n"
    "5 --image cannot be read or is not a PNG; 6 --frames is not 1 to 10000, --every not 1\n"
    "to 10000 (or too many frames for one .png picture); 7 --fps is not 0.01 to 50; 8 --size is "
    "not WxH with sides 1 to\n"
    "65535; 9 --layout, --out-of-bounds or --map-point refused; 10 OUT ends in neither .gif\n"
    "nor .png, or --format is neither; 11 OUT cannot be written; 18 not enough memory. Errors\n"
    "are one line on standard error.";

struct PreviewArguments {
  std::string inputPath;
  std::string outputPath;
  std::string imagePath;
  std::string frames = "60";
  std::string fps = "30";
  std::string every = "1";
  std::string format;
  bool feed = false;
  bool quiet = false;
  TableOptionWords table;
};

struct PreviewPlan {
  TableRequest request;
  int32_t frames = 60;
  int32_t every = 1;  // keep frames 0, every, 2 every, ... and the last
  int32_t delay = 3;  // hundredths of a second
  bool sheet = false;
  bool feed = false;
};

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "pfdtool preview: %s\n", message.c_str());
  return code;
}

// GIF or a PNG frame sheet: --format, else OUT's name, else GIF for standard output.
int ChooseFormat(const PreviewArguments& arguments, PreviewPlan& plan) {
  const std::string& named = arguments.format;
  if (!named.empty()) {
    if (named != "gif" && named != "png")
      return Fail(PreviewExit::kBadOutputName, "--format '" + named + "' is neither gif nor png");
    plan.sheet = named == "png";
    return PreviewExit::kOk;
  }
  plan.sheet = HasExtension(arguments.outputPath, ".png");
  if (!plan.sheet && !HasExtension(arguments.outputPath, ".gif") &&
      !IsStandardStream(arguments.outputPath)) {
    return Fail(PreviewExit::kBadOutputName,
                "'" + arguments.outputPath + "' ends in neither .gif nor .png");
  }
  return PreviewExit::kOk;
}

// The option values, checked before any file is read.
int Plan(const PreviewArguments& arguments, PreviewPlan& plan) {
  std::optional<int64_t> frames = ParseWholeNumber(arguments.frames, 1, kMaxFrames);
  if (!frames)
    return Fail(PreviewExit::kBadFrames,
                "--frames '" + arguments.frames + "' is not a whole number from 1 to 10000");
  std::optional<int64_t> every = ParseWholeNumber(arguments.every, 1, kMaxFrames);
  if (!every)
    return Fail(PreviewExit::kBadFrames,
                "--every '" + arguments.every + "' is not a whole number from 1 to 10000");
  // 50 frames a second is the shortest delay (2/100 s) that browsers play as stored.
  std::optional<double> fps = ParseDecimal(arguments.fps, 0.01, 50.0);
  if (!fps)
    return Fail(PreviewExit::kBadFps,
                "--fps '" + arguments.fps + "' is not a number from 0.01 to 50");
  std::string error;
  switch (ResolveTableOptions(arguments.table, plan.request, error)) {
    case TableOptionFault::kSize:
      return Fail(PreviewExit::kBadSize, error);
    case TableOptionFault::kOther:
      return Fail(PreviewExit::kBadTableOption, error);
    case TableOptionFault::kNone:
      break;
  }
  if (int code = ChooseFormat(arguments, plan)) return code;
  plan.frames = static_cast<int32_t>(*frames);
  plan.every = static_cast<int32_t>(*every);
  plan.feed = arguments.feed;
  plan.delay = static_cast<int32_t>(std::lround(100.0 / *fps));
  return PreviewExit::kOk;
}

std::span<const uint8_t> BytesOf(const std::string& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

int ReadTableFile(const std::string& path, TranslationTable& table) {
  std::string bytes;
  if (const Status read = ReadWholeFile(path, bytes); !read.ok()) {
    const char* verb = read.code() == StatusCode::kCannotOpen ? "cannot open '" : "cannot read '";
    return Fail(PreviewExit::kUnreadableInput, verb + path + "': " + read.message());
  }
  if (const Status read = ReadTranslationTable(BytesOf(bytes), table); !read.ok()) {
    return Fail(PreviewExit::kNotATable, "'" + path + "' " + read.message());
  }
  return PreviewExit::kOk;
}

int CompileEffect(const std::string& path, const TableRequest& request, ProgressBar& progress,
                  TranslationTable& table) {
  auto document = std::make_unique<EffectDocument>();
  if (const Status read = ReadAnyEffect(path, *document); !read.ok()) {
    const bool unreadable =
        read.code() == StatusCode::kCannotOpen || read.code() == StatusCode::kCannotRead;
    return Fail(unreadable ? PreviewExit::kUnreadableInput : PreviewExit::kIncompleteEffect,
                read.message());
  }
  if (document->accuracy < INTEGRATOR_EULER || document->accuracy > INTEGRATOR_ADAPTIVE_RK4) {
    return Fail(PreviewExit::kNoIntegrator, "'" + path + "' has accuracy " +
                                                std::to_string(document->accuracy) +
                                                ", which names no integrator (0 to 3)");
  }
  std::string bytes;
  // The compile in memory fails only when memory runs out.
  TableRowsOnBar rows(progress);
  if (const Status compiled = CompileTableBytes(*document, request, bytes, rows); !compiled.ok()) {
    throw std::bad_alloc();
  }
  if (const Status read = ReadTranslationTable(BytesOf(bytes), table); !read.ok()) {
    return Fail(PreviewExit::kCannotWrite, "cannot compile '" + path + "': " + read.message());
  }
  return PreviewExit::kOk;
}

int FirstFrame(const std::string& imagePath, const TranslationTable& table,
               IndexedPicture& picture) {
  if (imagePath.empty()) {
    picture = MakeTestPicture(table.width, table.height);
    return PreviewExit::kOk;
  }
  const Status loaded = LoadCoverPicture(imagePath, table.width, table.height, picture);
  return loaded.ok() ? PreviewExit::kOk : Fail(PreviewExit::kBadPicture, loaded.message());
}

// Plays the frames into the output file.
bool WriteFrames(const PreviewPlan& plan, const TranslationTable& table, IndexedPicture picture,
                 ProgressBar& progress, std::FILE* out) {
  const Palette palette = picture.palette;
  if (plan.sheet) {
    FrameSheet sheet(table.width, table.height, palette,
                     SpacedFrames::KeptCount(plan.every, plan.frames));
    SpacedFrames spaced(sheet, plan.every, plan.frames);
    FramesOnBar counted(spaced, progress, plan.frames);
    return Animate(table, std::move(picture), plan.frames, plan.feed, counted) &&
           sheet.WriteTo(out);
  }
  GifAnimation gif;
  SpacedFrames spaced(gif, plan.every, plan.frames);
  FramesOnBar counted(spaced, progress, plan.frames);
  return gif.Begin(out, table.width, table.height, palette, plan.delay) &&
         Animate(table, std::move(picture), plan.frames, plan.feed, counted) && gif.Finish();
}

int RunPreview(const PreviewArguments& arguments) {
  PreviewPlan plan;
  if (int code = Plan(arguments, plan)) return code;
  TranslationTable table;
  ProgressBar progress =
      ProgressBar::OnStandardError("pfdtool preview: compiling", arguments.quiet);
  const bool isTable = HasExtension(arguments.inputPath, ".tab");
  if (int code = isTable ? ReadTableFile(arguments.inputPath, table)
                         : CompileEffect(arguments.inputPath, plan.request, progress, table)) {
    return code;
  }
  progress.Relabel("pfdtool preview: frames");
  if (plan.sheet && !FrameSheet::Fits(table.width, table.height,
                                      SpacedFrames::KeptCount(plan.every, plan.frames))) {
    return Fail(PreviewExit::kBadFrames,
                "--frames " + arguments.frames + " of " + std::to_string(table.width) + " x " +
                    std::to_string(table.height) + " do not fit in one .png picture");
  }
  IndexedPicture picture;
  if (int code = FirstFrame(arguments.imagePath, table, picture)) return code;
  auto write = [&](std::FILE* out) {
    return WriteFrames(plan, table, std::move(picture), progress, out);
  };
  const Status written = WriteReplacingFile(arguments.outputPath, write);
  progress.Done();
  if (!written.ok()) {
    return Fail(PreviewExit::kCannotWrite, written.message());
  }
  return PreviewExit::kOk;
}

}  // namespace

void AddPreviewCommand(CLI::App& app, int& exitCode) {
  auto arguments = std::make_shared<PreviewArguments>();
  CLI::App* command =
      app.add_subcommand("preview", "Animate what a table does to the screen, as a GIF");
  command
      ->add_option("input", arguments->inputPath,
                   "The effect (.pfd or .json, - for standard input) or table (.tab) to preview")
      ->type_name("INPUT")
      ->required();
  command
      ->add_option("-o,--output", arguments->outputPath,
                   "The animation to write (.gif), or all frames in one picture (.png); - for "
                   "standard output")
      ->type_name("OUT.gif")
      ->required();
  command
      ->add_option("--format", arguments->format,
                   "gif or png, whatever OUT is called (default: from OUT's name; gif for -)")
      ->type_name("FORMAT");
  command
      ->add_option("--image", arguments->imagePath,
                   "Frame 0 from this PNG picture instead of the test picture")
      ->type_name("PICTURE.png");
  command->add_option("--frames", arguments->frames, "Number of frames, 1 to 10000")
      ->type_name("N")
      ->capture_default_str();
  command
      ->add_option("--every", arguments->every,
                   "Keep frames 0, N, 2N, ... and the last, 1 to 10000")
      ->type_name("N")
      ->capture_default_str();
  command
      ->add_option("--fps", arguments->fps,
                   "Frames per second, 0.01 to 50 (GIF delays are at least 2/100 s)")
      ->type_name("F")
      ->capture_default_str();
  command->add_flag("--feed", arguments->feed, "Draw a moving line into every frame");
  command->add_flag("-q,--quiet", arguments->quiet, "Show no progress bar on a terminal");
  AddTableOptions(*command, arguments->table, true);
  command->footer(kPreviewFooter);
  command->callback([arguments, &exitCode] {
    exitCode = RunReportingMemory("preview", [&] { return RunPreview(*arguments); });
  });
}
