// pfdtool portrait EFFECT -o OUT.png|OUT.svg: the effect's field as a picture, with streamlines,
// element glyphs and the compiled table's displacement underneath.

#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "base/progress_bar.h"
#include "base/replaced_file.h"
#include "document/effect_document.h"
#include "document/effect_input.h"
#include "effect_json/effect_source.h"
#include "pfdtool/commands.h"
#include "pfdtool/memory_guard.h"
#include "pfdtool/option_words.h"
#include "pfdtool/table_options.h"
#include "portrait/portrait_painter.h"

namespace {

// Exit codes of the subcommand, which the end of kPortraitFooter lists for the user; change both
// together. The enum is unscoped inside a struct, so its values convert to int without a cast yet
// keep the PortraitExit prefix. Running out of memory has no entry here because RunReportingMemory
// supplies that code.
struct PortraitExit {
  enum Code : int {
    kOk = 0,
    kUnreadableEffect = 1,
    kIncompleteEffect = 2,
    kNoIntegrator = 3,
    kBadRectangle = 4,
    kBadLines = 5,
    kBadWidth = 6,
    kBadSize = 7,
    kBadLayout = 8,
    kBadOutputName = 9,
    kCannotWrite = 10,
  };
};

// Shown below the options in the subcommand's help. The limits it states are enforced in Plan,
// LoadDrawable and Drawable, and nothing but care keeps the two in step.
constexpr const char* kPortraitFooter =
    "The frame shows the effect's table rectangle, x to the right and y upwards. Streamlines\n"
    "of the forward field, traced with the effect's own integrator and time step, start from\n"
    "an N x N grid over the rectangle and from N points around every element; each ends\n"
    "where it leaves the rectangle, stalls or closes, and carries an arrow along the flow.\n"
    "Each element is a glyph at its place (uniform flow, source with orange rays out, sink\n"
    "with blue rays in, doublet, vortex with its sense of turning: a positive strength turns\n"
    "clockwise on the screen); a modulated element has faint rings at its envelope's scale.\n"
    "Underneath, the table compiled with --layout and --size shows per cell where its colour\n"
    "moves in one frame: hue for the direction, brightness for the distance; cells whose\n"
    "point left the grid or ended on a number that is not finite are grey. The title wraps\n"
    "onto up to three lines, the legend names the kinds the effect holds, and everything on\n"
    "the page scales with --width; an SVG keeps its words as text.\n"
    "The output is replaced only once it is complete; OUT - writes to standard output. On a\n"
    "terminal a progress bar shows on standard error once the work takes over half a second.\n"
    "\n"
    "Exit codes: 0 written; 1 EFFECT cannot be opened or read; 2 the effect is incomplete\n"
    "(cut short, bad version word or element kind) or invalid JSON, or the command line is\n"
    "wrong (an unknown option, a missing value); 3 its integrator kind, or (with the\n"
    "displacement) its accuracy, names no integrator (0 to 3); 4 its table rectangle is not\n"
    "finite or has no width or height; 5 --lines is not 0 to 100; 6 --width is not 320 to\n"
    "4000; 7 --size is not WxH with sides 1 to 65535; 8 --layout refused; 9 OUT ends in\n"
    "neither .png nor .svg, or --format is neither; 10 OUT cannot be written; 18 not enough\n"
    "memory. Errors are one line on standard error.";

// The option values as typed. Numbers stay text until Plan parses them, so that a bad one ends
// with this subcommand's own exit code and message instead of the general command line error.
struct PortraitArguments {
  std::string effectPath;
  std::string outputPath;
  std::string lines = "12";
  std::string width = "800";
  std::string format;
  bool noDisplacement = false;
  bool quiet = false;
  TableOptionWords table;
};

// Prints the one line of an error and passes `code` back, so that a check can report and leave in
// a single return statement.
int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "pfdtool portrait: %s\n", message.c_str());
  return code;
}

int Plan(const PortraitArguments& arguments, PortraitSettings& settings, PortraitFormat& format) {
  std::optional<int64_t> lines = ParseWholeNumber(arguments.lines, 0, 100);
  if (!lines)
    return Fail(PortraitExit::kBadLines,
                "--lines '" + arguments.lines + "' is not a whole number from 0 to 100");
  std::optional<int64_t> width = ParseWholeNumber(arguments.width, 320, 4000);
  if (!width)
    return Fail(PortraitExit::kBadWidth,
                "--width '" + arguments.width + "' is not a whole number from 320 to 4000");
  std::string error;
  // Only a size fault has a code of its own; every other fault in the table options ends as
  // kBadLayout.
  switch (ResolveTableOptions(arguments.table, settings.table, error)) {
    case TableOptionFault::kSize:
      return Fail(PortraitExit::kBadSize, error);
    case TableOptionFault::kOther:
      return Fail(PortraitExit::kBadLayout, error);
    case TableOptionFault::kNone:
      break;
  }
  const std::string& named = arguments.format;
  // --format wins over the name: "--format svg -o a.png" writes SVG into a.png. Without it,
  // standard output has no extension to go by and gets PNG.
  if (named == "png" || (named.empty() && (HasExtension(arguments.outputPath, ".png") ||
                                           IsStandardStream(arguments.outputPath)))) {
    format = PortraitFormat::kPng;
  } else if (named == "svg" || (named.empty() && HasExtension(arguments.outputPath, ".svg"))) {
    format = PortraitFormat::kSvg;
  } else if (!named.empty()) {
    // A --format that is neither word is refused even when OUT ends in .png, because the branches
    // above look at the name only when `named` is empty.
    return Fail(PortraitExit::kBadOutputName, "--format '" + named + "' is neither png nor svg");
  } else {
    return Fail(PortraitExit::kBadOutputName,
                "'" + arguments.outputPath + "' ends in neither .png nor .svg");
  }
  // The ranges checked above, up to 100 and up to 4000, make these narrowing casts lossless.
  settings.lines = static_cast<int32_t>(*lines);
  settings.frameWidth = static_cast<int32_t>(*width);
  settings.displacement = !arguments.noDisplacement;
  return PortraitExit::kOk;
}

// Tells whether the rectangle can be mapped onto a frame. The differences are tested as well as
// the corners, since two huge finite corners of opposite sign can be infinitely far apart once
// subtracted. A zero extent is refused, as with minY = maxY = 100, but a maximum below its minimum
// passes.
bool Drawable(const Rect& d) {
  return std::isfinite(d.minX) && std::isfinite(d.maxX) && std::isfinite(d.minY) &&
         std::isfinite(d.maxY) && std::isfinite(d.maxX - d.minX) &&
         std::isfinite(d.maxY - d.minY) && d.maxX != d.minX && d.maxY != d.minY;
}

// Loads the effect and checks that it can be drawn.
int LoadDrawable(const std::string& path, bool displacement, EffectDocument& document) {
  if (const Status read = ReadAnyEffect(path, document); !read.ok()) {
    // These two codes mean that the file itself could not be had (exit 1); any other failure is
    // put down to its contents (exit 2).
    const bool unreadable =
        read.code() == StatusCode::kCannotOpen || read.code() == StatusCode::kCannotRead;
    return Fail(unreadable ? PortraitExit::kUnreadableEffect : PortraitExit::kIncompleteEffect,
                read.message());
  }
  if (!document.tracer().GetIntegrator()) {
    return Fail(PortraitExit::kNoIntegrator,
                "'" + path + "' names integrator kind " +
                    std::to_string(document.tracer().GetIntegratorKind()) +
                    ", which does not exist (0 to 3)");
  }
  // The accuracy matters only for the compiled table, so --no-displacement lets a file with
  // accuracy -1 through. The range test relies on Euler being the lowest integrator constant and
  // adaptive RK4 the highest.
  if (displacement &&
      (document.accuracy < INTEGRATOR_EULER || document.accuracy > INTEGRATOR_ADAPTIVE_RK4)) {
    return Fail(PortraitExit::kNoIntegrator, "'" + path + "' has accuracy " +
                                                 std::to_string(document.accuracy) +
                                                 ", which names no integrator (0 to 3)");
  }
  if (!Drawable(document.domain)) {
    return Fail(
        PortraitExit::kBadRectangle,
        "'" + path + "' has a table rectangle that is not finite or has no width or height");
  }
  return PortraitExit::kOk;
}

// Runs the subcommand from options to finished picture and returns its exit code. Every check
// comes before WriteReplacingFile, so a refused option or effect leaves an existing OUT as it was.
int RunPortrait(const PortraitArguments& arguments, const CommandEnvironment& environment) {
  PortraitSettings settings;
  settings.engine = environment.engine;
  PortraitFormat format = PortraitFormat::kPng;
  // kOk is 0, so any nonzero result is a refusal to pass on. Options are judged before the effect
  // is read, hence a bad --width is reported even when EFFECT does not exist.
  if (int code = Plan(arguments, settings, format)) return code;
  auto document = std::make_unique<EffectDocument>();
  if (int code = LoadDrawable(arguments.effectPath, settings.displacement, *document)) return code;
  ProgressBar progress = ProgressBar::OnStandardError("pfdtool portrait", arguments.quiet);
  // `settings` holds only a pointer to the bar, so the bar has to live until the painting is over.
  settings.progress = &progress;
  // The painter sees nothing but an open stream; where the bytes end up is left to
  // WriteReplacingFile.
  auto write = [&](std::FILE* out) { return WritePortrait(*document, settings, format, out); };
  const Status written = WriteReplacingFile(arguments.outputPath, write, environment.tmpdir);
  // The bar and Fail both write to standard error, so the bar is finished before a message can
  // follow.
  progress.Done();
  if (!written.ok()) {
    return Fail(PortraitExit::kCannotWrite, written.message());
  }
  return PortraitExit::kOk;
}

}  // namespace

// Registers the subcommand and its options. Nothing is drawn here: the callback runs once CLI11
// has parsed the command line, and leaves the result in `exitCode`.
void AddPortraitCommand(CLI::App& app, int& exitCode, const CommandEnvironment& environment) {
  // CLI11 stores the parsed values in this object after the function has returned. The callback's
  // copy of the shared pointer keeps it alive until then.
  auto arguments = std::make_shared<PortraitArguments>();
  CLI::App* command =
      app.add_subcommand("portrait", "Draw an effect's field as a picture (PNG or SVG)");
  command
      ->add_option("effect", arguments->effectPath,
                   "The effect to draw (.pfd or .json, - for standard input)")
      ->type_name("EFFECT")
      ->required();
  command
      ->add_option("-o,--output", arguments->outputPath,
                   "The picture to write, .png or .svg (- for standard output)")
      ->type_name("OUT.png|OUT.svg")
      ->required();
  command
      ->add_option("--format", arguments->format,
                   "png or svg, whatever OUT is called (default: from OUT's name; png for -)")
      ->type_name("FORMAT");
  command
      ->add_option("--lines", arguments->lines,
                   "Streamlines: an N x N grid, and N around each element")
      ->type_name("N")
      ->capture_default_str();
  command->add_option("--width", arguments->width, "Width of the frame in pixels, 320 to 4000")
      ->type_name("PX")
      ->capture_default_str();
  command->add_flag("--no-displacement", arguments->noDisplacement,
                    "Leave out the compiled table's displacement");
  command->add_flag("-q,--quiet", arguments->quiet, "Show no progress bar on a terminal");
  AddTableOptions(*command, arguments->table, false);
  command->footer(kPortraitFooter);
  // `arguments` is captured by value to share ownership, the other two by reference, so the caller
  // must keep `exitCode` and `environment` alive until parsing is done.
  command->callback([arguments, &exitCode, &environment] {
    exitCode = RunReportingMemory("portrait", [&] { return RunPortrait(*arguments, environment); });
  });
}
