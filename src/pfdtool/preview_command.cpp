// pfdtool preview INPUT -o OUT.gif: what the visualiser's screen does with a table, as an
// animated GIF (for OUT.png, the frames side by side in one picture; for OUT.webm or OUT.mp4,
// a video with sound). INPUT is a table file or an effect (an effect file or JSON), compiled in
// memory as flowtab would compile it.

#include <algorithm>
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
#include "pfdtool/media_loader.h"
#include "pfdtool/memory_guard.h"
#include "pfdtool/option_words.h"
#include "pfdtool/progress_report.h"
#include "pfdtool/render_options.h"
#include "pfdtool/table_options.h"
#include "preview/animation.h"
#include "preview/cover_picture.h"
#include "preview/frame_sheet.h"
#include "preview/gif_animation.h"
#include "preview/palette_file.h"
#include "preview/spaced_frames.h"
#include "preview/test_picture.h"
#include "render/frame_renderer.h"
#include "render/palettes.h"
#include "render/sound_source.h"
#include "render/translation_table.h"
#include "table/bar_progress.h"

namespace {

// A plain enum inside a struct keeps the names scoped and still converts to int without a cast,
// which Fail and the int-returning steps rely on. kOk has to stay 0, because callers test each
// step with "if (int code = ...)". The numbers are also spelled out in kPreviewFooter, so a new or
// changed code has to be edited in both places.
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
    kBadFeed = 12,
    kBadFade = 13,
    kBadDecay = 14,
    kUnknownPalette = 15,
    kUnreadablePalette = 16,
    kBadGimpPalette = 17,
    // 18 is kNotEnoughMemoryExit, as for every subcommand.
    kBadPngPalette = 19,
    kMissingAudio = 20,
    kNotAudio = 21,
    kBadSeconds = 22,
    kBadScale = 23,
    kNoEncoder = 24,
    kNoMediaModule = 25,
  };
};

// Bounds --frames, --every and the count that --seconds makes. It is 64 bits wide to match
// ParseWholeNumber, and small enough that the later casts to int32_t lose nothing.
constexpr int64_t kMaxFrames = 10000;
// At low rates this is the limit that matters; above about 16.7 frames a second kMaxFrames is
// reached first, since 600 s x 16.7 is just over 10000 frames.
constexpr double kMaxSeconds = 600;

// The limits, defaults and exit codes in this help text are written out by hand and do not follow
// the constants, so they have to be kept in step with kMaxFrames, kMaxSeconds, PreviewExit and the
// checks in Plan.
constexpr const char* kPreviewFooter =
    "INPUT is a table when its name ends in .tab: DOS (130560 bytes), Winamp (1228800 bytes)\n"
    "or Linux/Macintosh (an \"HDKB\" header and the cells it announces). Any other INPUT is an\n"
    "effect, as an effect file or in JSON (told apart by content; - reads standard input),\n"
    "compiled in memory exactly as flowtab compiles it with the same layout, size and\n"
    "out-of-bounds options (ignored for a table; --size counts for linux only, --map-point\n"
    "for point only) and the effect's own integration settings.\n"
    "\n"
    "Each frame is made as the visualiser makes it, in four steps, all in integers:\n"
    "feed: --feed picture (the default) starts from the built-in test picture (rings, a grid\n"
    "and white marks) or --image, scaled to cover the table and reduced to 256 colours once,\n"
    "and draws nothing more; zigzag (a bare --feed) adds a moving line to every frame; line,\n"
    "dots, band and circle draw the frame's slice of sound (--audio FILE, any format FFmpeg\n"
    "reads, down-mixed to mono at 44100 Hz; else a built-in signal of three tones and a beat)\n"
    "across the picture or as a ring, starting from black (or --image); none draws nothing.\n"
    "fade: --fade none (the default); decay takes --decay N (0 to 64, default 2) off every\n"
    "index; blur first makes each pixel (4 x itself + its four neighbours) / 8.\n"
    "move: every pixel takes the index of the pixel its table cell names in the frame before\n"
    "(a Winamp table's blend byte is not applied).\n"
    "show: indices through frame 0's own colours, or --palette fire, ice, rainbow, greys,\n"
    "sunset, toxic, a 256 x 1 PALETTE.png or a GIMP PALETTE.gpl of 256 colours (a sound feed\n"
    "without --image shows fire); --cycle moves the shown colours up one index a frame.\n"
    "The GIF loops forever; each frame after the first holds only the rectangle that changed,\n"
    "and shows for 1/FPS s rounded to 1/100 s: GIF delays count hundredths, and browsers slow\n"
    "a delay below 2/100 s to 1/10 s, so --fps above 50 is refused rather than stored as a\n"
    "delay that plays slower than asked. An OUT ending in .png gets the frames side by side,\n"
    "four to a row, in one picture; .webm is VP9 video with Opus sound, .mp4 H.264 with AAC,\n"
    "each pixel --scale N x N, with the sound of each frame beside it. --seconds S makes\n"
    "S x FPS frames instead of --frames. --every N keeps frames 0, N, 2N, ... and the last one\n"
    "(of --frames), in the GIF or the picture; --frames 61 --every 20 shows frames 0, 20, 40\n"
    "and 60. The output is replaced only once it is complete; OUT - writes a GIF or a PNG to\n"
    "standard output. On a terminal a progress bar shows on standard error once the work\n"
    "takes over half a second.\n"
    "\n"
    "Exit codes: 0 written; 1 INPUT cannot be opened or read; 2 the effect is incomplete (cut\n"
    "short, bad version word or element kind) or invalid JSON, or the command line is wrong\n"
    "(an unknown option, a missing value); 3 the effect's accuracy names no integrator\n"
    "(0 to 3); 4 the table file has no table layout's size, or a cell outside its grid;\n"
    "5 --image cannot be read or is not a PNG; 6 --frames is not 1 to 10000, --every not 1\n"
    "to 10000 (or too many frames for one .png picture); 7 --fps is not 0.01 to 50; 8 --size\n"
    "is not WxH with sides 1 to 65535; 9 --layout, --out-of-bounds or --map-point refused;\n"
    "10 OUT ends in none of .gif, .png, .webm and .mp4, or --format is neither gif nor png;\n"
    "11 OUT cannot be written; 12 --feed\n"
    "refused; 13 --fade refused; 14 --decay is not 0 to 64; 15 --palette names no built-in\n"
    "palette nor a .png or .gpl file; 16 the palette file cannot be read; 17 the .gpl is not\n"
    "256 colours; 18 not enough memory; 19 the .png palette is not 256 x 1; 20 --audio cannot\n"
    "be opened; 21 --audio holds no sound FFmpeg decodes; 22 --seconds is not 0.01 to 600 or\n"
    "makes more than 10000 frames; 23 --scale is not 1 to 16; 24 this FFmpeg lacks the\n"
    "video's encoder; 25 the sound and video module (FFmpeg) cannot be loaded. Errors are\n"
    "one line on standard error.";

// The options as typed. Numbers stay text so that Plan can check them and answer a bad one with
// its own exit code and message instead of the option parser's. The defaults are text too and pass
// through the same checks.
struct PreviewArguments {
  std::string inputPath;
  std::string outputPath;
  std::string imagePath;
  std::string frames = "60";
  std::string fps = "30";
  std::string every = "1";
  RenderOptionWords render;
  std::string format;
  bool quiet = false;
  TableOptionWords table;
};

enum class OutputKind { kGif, kSheet, kVideo };

// The checked form of PreviewArguments, filled by Plan. The later steps take numbers and choices
// from here and go back to the arguments only for paths, the palette choice and the quiet flag.
struct PreviewPlan {
  // Matters only for an effect, which CompileEffect compiles with it; a table file brings its own
  // layout.
  TableRequest request;
  int32_t frames = 60;
  int32_t every = 1;  // keep frames 0, every, 2 every, ... and the last
  int32_t delay = 3;  // hundredths of a second
  OutputKind output = OutputKind::kGif;
  // Has meaning only when output is kVideo.
  VideoKind video = VideoKind::kWebm;
  RenderSettings render;
  int32_t scale = 1;
};

// Hands the code back so that a caller can report and leave in one statement: return Fail(...).
int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "pfdtool preview: %s\n", message.c_str());
  return code;
}

// GIF, a PNG frame sheet or a video: --format (gif or png), else OUT's name, else GIF for
// standard output.
int PlanOutput(const PreviewArguments& arguments, PreviewPlan& plan) {
  const std::string& named = arguments.format;
  const std::string& path = arguments.outputPath;
  // --format wins without a look at OUT's name, so --format gif with an OUT ending in .webm writes
  // a GIF. It cannot ask for a video; only the name can.
  if (!named.empty()) {
    if (named != "gif" && named != "png")
      return Fail(PreviewExit::kBadOutputName, "--format '" + named + "' is neither gif nor png");
    plan.output = named == "png" ? OutputKind::kSheet : OutputKind::kGif;
    return PreviewExit::kOk;
  }
  // A name ending in .gif and standard output both pass through this chain untouched and keep the
  // plan's default, kGif.
  if (HasExtension(path, ".png")) {
    plan.output = OutputKind::kSheet;
  } else if (HasExtension(path, ".webm") || HasExtension(path, ".mp4")) {
    plan.output = OutputKind::kVideo;
    plan.video = HasExtension(path, ".mp4") ? VideoKind::kMp4 : VideoKind::kWebm;
  } else if (!HasExtension(path, ".gif") && !IsStandardStream(path)) {
    return Fail(PreviewExit::kBadOutputName,
                "'" + path + "' ends in none of .gif, .png, .webm and .mp4");
  }
  return PreviewExit::kOk;
}

int PlanRendering(const PreviewArguments& arguments, PreviewPlan& plan) {
  std::string error;
  // Fills plan.render and plan.scale, and turns each kind of fault into the exit code documented
  // for that option.
  switch (ResolveRenderOptions(arguments.render, plan.render, plan.scale, error)) {
    case RenderOptionFault::kFeed:
      return Fail(PreviewExit::kBadFeed, error);
    case RenderOptionFault::kFade:
      return Fail(PreviewExit::kBadFade, error);
    case RenderOptionFault::kDecay:
      return Fail(PreviewExit::kBadDecay, error);
    case RenderOptionFault::kScale:
      return Fail(PreviewExit::kBadScale, error);
    case RenderOptionFault::kNone:
      return PreviewExit::kOk;
  }
  return PreviewExit::kOk;
}

// The frame count from --seconds at `fps`, when it is given.
int PlanSeconds(const std::string& seconds, double fps, int32_t& frames) {
  // Without --seconds the count already taken from --frames stands.
  if (seconds.empty()) return PreviewExit::kOk;
  std::optional<double> length = ParseDecimal(seconds, 0.01, kMaxSeconds);
  // 2.5 s at 30 frames a second makes 75 frames. An unreadable length gives 0 here and is refused
  // by the test on length below.
  const double count = length ? std::round(*length * fps) : 0;
  // Compared as a double, before the cast to int32_t. 600 s at 30 frames a second is within the
  // limit on seconds but makes 18000 frames, so it is refused.
  if (!length || count > static_cast<double>(kMaxFrames)) {
    return Fail(PreviewExit::kBadSeconds,
                "--seconds '" + seconds +
                    "' is not a number from 0.01 to 600 that makes at most "
                    "10000 frames at --fps");
  }
  // A very short length can round to nothing: 0.01 s at 30 frames a second is 0.3, which rounds to
  // 0 and is raised to one frame.
  frames = std::max(1, static_cast<int32_t>(count));
  return PreviewExit::kOk;
}

// The option values, checked before any file is read.
int Plan(const PreviewArguments& arguments, PreviewPlan& plan) {
  // The checks run in a fixed order and stop at the first failure, so with several bad options the
  // earliest one here decides the exit code.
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
  // Done without asking whether INPUT is a table or an effect, so a refused layout or size ends
  // the command for a .tab file as well.
  switch (ResolveTableOptions(arguments.table, plan.request, error)) {
    case TableOptionFault::kSize:
      return Fail(PreviewExit::kBadSize, error);
    case TableOptionFault::kOther:
      return Fail(PreviewExit::kBadTableOption, error);
    case TableOptionFault::kNone:
      break;
  }
  plan.frames = static_cast<int32_t>(*frames);
  plan.every = static_cast<int32_t>(*every);
  // Has to follow the assignment of plan.frames, which it overwrites when --seconds is given, and
  // the check of fps, which it multiplies by.
  if (int code = PlanSeconds(arguments.render.seconds, *fps, plan.frames)) return code;
  if (int code = PlanRendering(arguments, plan)) return code;
  if (int code = PlanOutput(arguments, plan)) return code;
  // 30 frames a second gives 3.33, stored as 3; the limits of --fps, 50 and 0.01, give 2 and
  // 10000. The result therefore stays at 2 or more and fits the 16-bit delay field of a GIF.
  plan.delay = static_cast<int32_t>(std::lround(100.0 / *fps));
  // The rate for sound and video, finer than the GIF delay: 29.97 becomes 2997. The lowest rate,
  // 0.01, gives 1, so this cannot be 0. It is set after PlanRendering, which lets
  // ResolveRenderOptions fill the same structure.
  plan.render.fpsHundredths = static_cast<int32_t>(std::lround(*fps * 100));
  return PreviewExit::kOk;
}

// FFmpeg, through the media module, for a preview that reads a sound file or writes a video
// (`media` stays null for the others); a video also needs its encoders.
int LoadMedia(const PreviewArguments& arguments, const PreviewPlan& plan, MediaLoader& loader,
              const MediaFunctions*& media) {
  // The two cases that load the module are the same two in which media is dereferenced later:
  // ChooseSound with an --audio path and WriteFrames with kVideo. A new use of media needs its
  // case added to this test, or it meets a null pointer.
  if (plan.output != OutputKind::kVideo && arguments.render.audio.empty()) return PreviewExit::kOk;
  std::string error;
  media = loader.Get(error);
  if (media == nullptr)
    return Fail(PreviewExit::kNoMediaModule, "cannot load the sound and video support: " + error);
  media->silenceMessages();
  std::string missing;
  // Asked before INPUT is read, so a missing encoder is reported without first waiting for an
  // effect to compile.
  if (plan.output == OutputKind::kVideo && !media->hasVideoEncoders(plan.video, missing)) {
    return Fail(PreviewExit::kNoEncoder, "this FFmpeg has no " + missing + " encoder for '" +
                                             arguments.outputPath +
                                             "'; try the other of .webm and .mp4");
  }
  return PreviewExit::kOk;
}

// A view, not a copy: it is valid only while the string lives and is not changed, so it must not
// be kept from a temporary.
std::span<const uint8_t> BytesOf(const std::string& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

int ReadTableFile(const std::string& path, TranslationTable& table) {
  std::string bytes;
  // A file that cannot be opened or read ends with code 1; one that reads well but is no table
  // gets code 4 from the next check.
  if (const Status read = ReadWholeFile(path, bytes); !read.ok()) {
    const char* verb = read.code() == StatusCode::kCannotOpen ? "cannot open '" : "cannot read '";
    return Fail(PreviewExit::kUnreadableInput, verb + path + "': " + read.message());
  }
  if (const Status read = ReadTranslationTable(BytesOf(bytes), table); !read.ok()) {
    return Fail(PreviewExit::kNotATable, "'" + path + "' " + read.message());
  }
  return PreviewExit::kOk;
}

int CompileEffect(const std::string& path, const TableRequest& request, const EngineOptions& engine,
                  ProgressBar& progress, TranslationTable& table) {
  auto document = std::make_unique<EffectDocument>();
  // Only a failure to open or read counts as unreadable input. Whatever else goes wrong, such as a
  // truncated effect or invalid JSON, is reported as an incomplete effect.
  if (const Status read = ReadAnyEffect(path, *document); !read.ok()) {
    const bool unreadable =
        read.code() == StatusCode::kCannotOpen || read.code() == StatusCode::kCannotRead;
    return Fail(unreadable ? PreviewExit::kUnreadableInput : PreviewExit::kIncompleteEffect,
                read.message());
  }
  // Tested before the compile, so that it starts only with an accuracy that names an integrator.
  // The test relies on the integrator constants being consecutive, with Euler lowest and adaptive
  // RK4 highest; a new one beyond that range needs this bound and the message changed.
  if (document->accuracy < INTEGRATOR_EULER || document->accuracy > INTEGRATOR_ADAPTIVE_RK4) {
    return Fail(PreviewExit::kNoIntegrator, "'" + path + "' has accuracy " +
                                                std::to_string(document->accuracy) +
                                                ", which names no integrator (0 to 3)");
  }
  std::string bytes;
  // The compile in memory fails only when memory runs out.
  TableRowsOnBar rows(progress);
  if (const Status compiled = CompileTableBytes(*document, request, engine, bytes, rows);
      !compiled.ok()) {
    // Thrown instead of returned, so it passes up through RunPreview to the RunReportingMemory
    // wrapper set up in AddPreviewCommand.
    throw std::bad_alloc();
  }
  // The compiled bytes go through the same reader as a table file, so the rest of the preview gets
  // one kind of table whichever way it came.
  if (const Status read = ReadTranslationTable(BytesOf(bytes), table); !read.ok()) {
    return Fail(PreviewExit::kCannotWrite, "cannot compile '" + path + "': " + read.message());
  }
  return PreviewExit::kOk;
}

// Frame 0 before the feed: --image, else the test picture for the picture feeds, else dark.
int FirstFrame(const std::string& imagePath, const TranslationTable& table, FeedStyle feed,
               IndexedPicture& picture) {
  // --image takes precedence for every feed. It is fitted to the table's own width and height,
  // which is why the table has to be loaded first.
  if (!imagePath.empty()) {
    const Status loaded = LoadCoverPicture(imagePath, table.width, table.height, picture);
    return loaded.ok() ? PreviewExit::kOk : Fail(PreviewExit::kBadPicture, loaded.message());
  }
  if (feed == FeedStyle::kPicture || feed == FeedStyle::kZigzag) {
    picture = MakeTestPicture(table.width, table.height);
  } else {
    // One index 0 per table cell, so the picture matches the table in size. The fire colours are
    // what a sound feed shows when neither --image nor --palette is given.
    picture = IndexedPicture{table.width, table.height, *BuiltinPalette("fire"),
                             std::vector<uint8_t>(table.source.size(), 0)};
  }
  return PreviewExit::kOk;
}

// The colours shown: --palette, else frame 0's own.
int ChoosePalette(const std::string& choice, IndexedPicture& picture) {
  // Runs after FirstFrame, which fills the whole picture, palette included, and would undo a
  // choice made earlier.
  if (choice.empty()) return PreviewExit::kOk;
  PaletteFault fault = PaletteFault::kNone;
  std::string error;
  std::optional<Palette> palette = LoadPalette(choice, fault, error);
  if (palette) {
    // Only the colours are replaced; the pixels keep their indices. An --image therefore moves in
    // the same way but shows in other colours.
    picture.palette = *palette;
    return PreviewExit::kOk;
  }
  switch (fault) {
    case PaletteFault::kUnknownName:
      return Fail(PreviewExit::kUnknownPalette, error);
    case PaletteFault::kBadGimpPalette:
      return Fail(PreviewExit::kBadGimpPalette, error);
    case PaletteFault::kBadPngPalette:
      return Fail(PreviewExit::kBadPngPalette, error);
    // Takes the remaining faults, so a new PaletteFault without a case of its own is reported as
    // an unreadable palette.
    default:
      return Fail(PreviewExit::kUnreadablePalette, error);
  }
}

// The sound the frames draw and a video carries: --audio, else the built-in signal.
int ChooseSound(const std::string& path, const PreviewPlan& plan, const MediaFunctions* media,
                std::unique_ptr<SoundSource>& sound) {
  // Made even for feeds that draw no sound, because WriteFrames needs a source in every case and a
  // video carries the sound whatever the feed.
  if (path.empty()) {
    sound = std::make_unique<BuiltinSignal>();
    return PreviewExit::kOk;
  }
  SoundFileFault fault = SoundFileFault::kNone;
  std::string error;
  // Frames count from 0, so the start of frame plan.frames is the end of the last one: with 60
  // frames that is where frame 59 stops. media is not null here, since LoadMedia loads the module
  // whenever an --audio path is given.
  std::optional<std::vector<int16_t>> samples =
      media->readSoundFile(path, FrameStart(plan.frames, plan.render.fpsHundredths), fault, error);
  if (!samples) {
    return Fail(
        fault == SoundFileFault::kMissing ? PreviewExit::kMissingAudio : PreviewExit::kNotAudio,
        error);
  }
  sound = std::make_unique<RecordedSound>(std::move(*samples));
  return PreviewExit::kOk;
}

// Plays the frames into the output file.
bool WriteFrames(const PreviewPlan& plan, const TranslationTable& table, IndexedPicture picture,
                 const SoundSource& sound, const MediaFunctions* media, ProgressBar& progress,
                 std::FILE* out) {
  // The picture comes by value so that its pixels can be moved into the renderer below; the
  // palette goes separately to whichever output is chosen.
  const Palette palette = picture.palette;
  RenderSettings settings = plan.render;
  // The feed's drawing colour depends on the palette, which is settled only after ChoosePalette,
  // so it is set here on a copy and not in the plan.
  settings.colour = BrightestIndex(palette);
  FrameRenderer renderer(table, settings, sound, std::move(picture.pixels));
  switch (plan.output) {
    case OutputKind::kSheet: {
      // The sheet needs its number of cells up front. With 61 frames and --every 20 it holds 0,
      // 20, 40 and 60; with 60 frames it also holds four, 0, 20, 40 and the last, 59.
      FrameSheet sheet(table.width, table.height, palette,
                       SpacedFrames::KeptCount(plan.every, plan.frames));
      SpacedFrames spaced(sheet, plan.every, plan.frames);
      // The frames pass from the renderer through counted to spaced and then to the sheet. The bar
      // sits outside the spacing, so it advances for each frame rendered and not just for those
      // kept.
      FramesOnBar counted(spaced, progress, plan.frames);
      // Nothing goes to the file until the last frame has been played, and nothing at all if
      // playing fails.
      return PlayFrames(renderer, plan.frames, counted) && sheet.WriteTo(out);
    }
    case OutputKind::kVideo: {
      const std::unique_ptr<VideoWriter> video = media->newVideoFile();
      const VideoSettings wanted{
          plan.video,  table.width, table.height, plan.scale, settings.fpsHundredths,
          plan.frames, palette};
      // Wraps the video directly, with no SpacedFrames between, so --every has no effect on a
      // video: dropping frames would put the picture out of step with the sound.
      FramesOnBar counted(*video, progress, plan.frames);
      // The order is fixed: Begin takes the file, the settings and the sound, then come the
      // frames, then Finish. A failure in one step skips the rest.
      return video->Begin(out, wanted, sound) && PlayFrames(renderer, plan.frames, counted) &&
             video->Finish();
    }
    case OutputKind::kGif:
      break;
  }
  GifAnimation gif;
  SpacedFrames spaced(gif, plan.every, plan.frames);
  FramesOnBar counted(spaced, progress, plan.frames);
  // Begin has to come before the first frame and Finish after the last; the && chain also skips
  // Finish once a step has failed.
  return gif.Begin(out, table.width, table.height, palette, plan.delay) &&
         PlayFrames(renderer, plan.frames, counted) && gif.Finish();
}

// Runs the steps in order of dependence and cost: options, media module, table, first frame,
// palette, sound, then the output. Each step reports its own error and returns its exit code,
// which ends the run. The output path is handed to WriteReplacingFile only at the end, so an
// earlier failure leaves an existing OUT as it was.
int RunPreview(const PreviewArguments& arguments, const CommandEnvironment& environment) {
  PreviewPlan plan;
  if (int code = Plan(arguments, plan)) return code;
  // Lives to the end of the function because media comes from it; being declared before the sound
  // and the table, it is destroyed after them.
  MediaLoader loader;
  const MediaFunctions* media = nullptr;
  if (int code = LoadMedia(arguments, plan, loader, media)) return code;
  TranslationTable table;
  ProgressBar progress =
      ProgressBar::OnStandardError("pfdtool preview: compiling", arguments.quiet);
  // Decided by name alone, so a table file under another extension, or one piped through -, is
  // read as an effect.
  const bool isTable = HasExtension(arguments.inputPath, ".tab");
  if (int code = isTable ? ReadTableFile(arguments.inputPath, table)
                         : CompileEffect(arguments.inputPath, plan.request, environment.engine,
                                         progress, table)) {
    return code;
  }
  progress.Relabel("pfdtool preview: frames");
  // The size of the sheet depends on the table, so this cannot be checked in Plan. It is done as
  // soon as the table is known, before any frame is rendered, and counts the kept frames: a larger
  // --every can make a refused sheet fit.
  if (plan.output == OutputKind::kSheet &&
      !FrameSheet::Fits(table.width, table.height,
                        SpacedFrames::KeptCount(plan.every, plan.frames))) {
    return Fail(PreviewExit::kBadFrames,
                "--frames " + std::to_string(plan.frames) + " of " + std::to_string(table.width) +
                    " x " + std::to_string(table.height) + " do not fit in one .png picture");
  }
  IndexedPicture picture;
  if (int code = FirstFrame(arguments.imagePath, table, plan.render.feed, picture)) return code;
  if (int code = ChoosePalette(arguments.render.palette, picture)) return code;
  std::unique_ptr<SoundSource> sound;
  if (int code = ChooseSound(arguments.render.audio, plan, media, sound)) return code;
  // Moves the picture out, so it can run only once. Its captures are references to locals, which
  // is sound because it is used only within this function.
  auto write = [&](std::FILE* out) {
    return WriteFrames(plan, table, std::move(picture), *sound, media, progress, out);
  };
  const Status written = WriteReplacingFile(arguments.outputPath, write, environment.tmpdir);
  // Finishes the bar before Fail can print, as both write to standard error.
  progress.Done();
  if (!written.ok()) {
    return Fail(PreviewExit::kCannotWrite, written.message());
  }
  return PreviewExit::kOk;
}

}  // namespace

void AddPreviewCommand(CLI::App& app, int& exitCode, const CommandEnvironment& environment) {
  // Shared because the parser fills these fields, and the callback reads them, after this function
  // has returned. The callback's copy of the pointer keeps them alive.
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
                   "The animation to write (.gif), all frames in one picture (.png), or a "
                   "video with sound (.webm: VP9 and Opus; .mp4: H.264 and AAC); - for standard "
                   "output (GIF or PNG)")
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
  // The default shown in the help is taken from the field's initial value, so changing it in
  // PreviewArguments is enough.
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
  AddRenderOptions(*command, arguments->render);
  // Both options have to exist by now: --seconds comes from AddRenderOptions and --frames from
  // above. Only giving both on the command line is refused; the default of 60 frames does not
  // count as given.
  command->get_option("--seconds")->excludes("--frames");
  command->add_flag("-q,--quiet", arguments->quiet, "Show no progress bar on a terminal");
  AddTableOptions(*command, arguments->table, true);
  command->footer(kPreviewFooter);
  // Runs when the preview subcommand is parsed. exitCode and environment are held by reference, so
  // the caller has to keep both alive until parsing is over.
  command->callback([arguments, &exitCode, &environment] {
    exitCode = RunReportingMemory("preview", [&] { return RunPreview(*arguments, environment); });
  });
}
