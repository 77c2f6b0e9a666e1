#include "cli/front_end.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "base/out_of_memory.h"
#include "base/output_file.h"
#include "base/output_paths.h"
#include "cli/banner.h"
#include "cli/exit_codes.h"
#include "cli/information.h"
#include "cli/number_rules.h"
#include "cli/option_scanner.h"
#include "cli/table_on_standard_output.h"
#include "document/effect_document.h"
#include "document/effect_input.h"
#include "table/console_progress.h"
#include "table/engine_settings.h"
#include "table/table_compiler.h"

const char kNotEnoughMemoryMessage[] = "Not enough memory\n";

namespace {

// A refusal: the message to print and the exit code.
struct Outcome {
  const char* message;
  FlowtabExit::Code exitCode;
};

// The largest grid side the Linux/Mac header can hold.
constexpr int32_t kMaxTableSide = 65535;

// False when the effect file cannot be opened or read: a folder opens but cannot be read.
[[nodiscard]] bool LoadEffect(const char* path, EffectDocument& document) {
  return LoadEffectFile(path, document).ok();
}

// An integer option accepted within [low, high] into `target` (less `offset`, for the codes
// that the command line counts from 1), else the option's refusal.
template <typename Target>
std::optional<Outcome> TakeInteger(const char* text, int32_t low, int32_t high, int32_t offset,
                                   Target& target, Outcome refusal) {
  std::optional<int32_t> value = ReadIntegerArgument(text);
  if (!value || *value < low || *value > high) return refusal;
  target = static_cast<Target>(*value - offset);
  return std::nullopt;
}

std::optional<Outcome> ApplyOption(int32_t option, const char* text, TableRequest& run,
                                   EffectDocument& document) {
  switch (option) {
    case 'f':
      return TakeInteger(text, 1, 3, 1, run.format,
                         {"Invalid format argument!\n", FlowtabExit::kBadFormatOrMode});
    case 'b':
      return TakeInteger(
          text, 0, 127, 0, run.blend,
          {"Invalid blend value. Must be between 0 and 127!\n", FlowtabExit::kBadBlend});
    case 'x':
      return TakeInteger(
          text, 1, kMaxTableSide, 0, run.tableWidth,
          {"Invalid x-dimension. Must be positive integer!\n", FlowtabExit::kBadWidth});
    case 'y':
      return TakeInteger(
          text, 1, kMaxTableSide, 0, run.tableHeight,
          {"Invalid y-dimension. Must be positive integer!\n", FlowtabExit::kBadHeight});
    case 'o':
      return TakeInteger(text, 1, 4, 1, run.outOfBounds,
                         {"Invalid out of bounds argument!\n", FlowtabExit::kBadFormatOrMode});
    case 'X':
      return TakeInteger(
          text, 0, INT32_MAX, 0, run.mapX,
          {"Invalid point x-coordinate. Must be non-negative integer!\n", FlowtabExit::kBadMapX});
    case 'Y':
      return TakeInteger(
          text, 0, INT32_MAX, 0, run.mapY,
          {"Invalid point y-coordinate. Must be non-negative integer!\n", FlowtabExit::kBadMapY});
    case 'i':
      return TakeInteger(text, 1, 3, 1, document.accuracy,
                         {"Invalid accuracy argument!\n", FlowtabExit::kBadAccuracy});
    case 's':
      return TakeInteger(
          text, 1, INT32_MAX, 0, document.steps,
          {"Invalid number of steps. Must be non-negative integer!\n", FlowtabExit::kBadSteps});
    case 't': {
      double value = ReadRealArgument(text);
      if (!(value > 0.0) || !std::isfinite(value)) {
        return Outcome{"Invalid time step/speed. Must be non-negative floating point number!\n",
                       FlowtabExit::kBadTimeStep};
      }
      document.tracer().timeStep = value;
      return std::nullopt;
    }
    default:
      return Outcome{"Invalid argument!\n", FlowtabExit::kBadArgument};
  }
}

// The options from the third word on. The scan ends at the first word that is not an option
// or after "--"; any word left over then would go unread, so it is refused as an argument.
std::optional<Outcome> ScanOptions(int argc, const char* const* argv, TableRequest& run,
                                   EffectDocument& document) {
  OptionScanner scanner;
  scanner.optind = 3;
  for (;;) {
    int32_t option = scanner.NextOption(argc, argv, "f:b:x:y:o:X:Y:i:t:s:");
    if (option == -1) {
      if (scanner.optind < argc) return Outcome{"Invalid argument!\n", FlowtabExit::kBadArgument};
      return std::nullopt;
    }
    std::optional<Outcome> refused = ApplyOption(option, scanner.optarg, run, document);
    if (refused) return refused;
  }
}

// Checks that need every option: the map point must lie inside the grid, FLOWTAB_THREADS must
// be a thread count, FLOWTAB_SIMD a vector path, and the effect must be complete with an
// accuracy that names an integrator.
std::optional<Outcome> CheckCompilation(const TableRequest& run, const EffectDocument& document,
                                        const EngineSettingTexts& engine) {
  if (run.outOfBounds == OOB_MAP_TO_POINT) {
    TableLayout layout = TableLayout::For(run.format, run.tableWidth, run.tableHeight, run.blend);
    if (run.mapX >= layout.width) {
      return Outcome{"Invalid point x-coordinate. Must be less than the table width!\n",
                     FlowtabExit::kBadMapX};
    }
    if (run.mapY >= layout.height) {
      return Outcome{"Invalid point y-coordinate. Must be less than the table height!\n",
                     FlowtabExit::kBadMapY};
    }
  }
  if (!engine_settings::ThreadCount(engine.threads)) {
    return Outcome{"Invalid FLOWTAB_THREADS value. Must be between 1 and 1024!\n",
                   FlowtabExit::kBadEnvironment};
  }
  if (!engine_settings::VectorChoice(engine.simd))
    return Outcome{"Invalid FLOWTAB_SIMD value!\n", FlowtabExit::kBadEnvironment};
  if (!document.IsComplete() || document.accuracy < INTEGRATOR_EULER ||
      document.accuracy > INTEGRATOR_ADAPTIVE_RK4) {
    return Outcome{"Invalid effect file!\n", FlowtabExit::kInvalidEffect};
  }
  return std::nullopt;
}

int Refuse(const Outcome& outcome) {
  std::fputs(outcome.message, stdout);
  return outcome.exitCode;
}

// A refusal on a line of its own after the progress line the compilation left open.
int RefuseAfter(const ConsoleProgress& progress, const Outcome& outcome) {
  if (progress.printedAny()) std::fputc('\n', stdout);
  return Refuse(outcome);
}

// What one run has besides its arguments: where the table goes when it goes to standard output,
// and the progress text that failures follow.
struct Console {
  TableOnStandardOutput& standardOutput;
  ConsoleProgress& progress;
  // The engine's settings as main found them.
  const EngineSettingTexts& engine;
  // The folder TMPDIR names, as main found it.
  const std::string& tmpdir;
};

// Opens the table's output: descriptor 1's file when the messages were moved off it, else the
// named file, which must not be the effect file itself.
bool OpenOutput(OutputFile& output, const char* const* argv, Console& console) {
  if (NameTheSameFile(argv[1], argv[2])) return false;
  int table = console.standardOutput.TakeDescriptor();
  return table >= 0 ? output.OpenDescriptor(table) : output.Open(argv[2]);
}

// The stale temporaries beside the target that could not be removed.
void ReportStuckTemporaries(const OutputFile& output) {
  for (const std::string& path : output.stuckTemporaries())
    std::printf("Cannot remove stale temporary file %s\n", path.c_str());
}

int Compile(int argc, const char* const* argv, EffectDocument& document, Console& console) {
  TableRequest run;
  run.tableName = argv[1];
  // An output name that looks like an option is taken for a forgotten output name, whatever
  // follows it ("./-f2" names such a file).
  if (argv[2][0] == '-')
    return Refuse({"Must specify outfile.tab!\n", FlowtabExit::kNoOutputNamed});
  if (argc > 3) {
    if (std::optional<Outcome> refused = ScanOptions(argc, argv, run, document)) {
      return Refuse(*refused);
    }
  }
  if (std::optional<Outcome> refused = CheckCompilation(run, document, console.engine)) {
    return Refuse(*refused);
  }
  OutputFile output(console.tmpdir);
  if (!OpenOutput(output, argv, console))
    return Refuse({"Cannot open output file\n", FlowtabExit::kCannotOpenOutput});
  ReportStuckTemporaries(output);
  const bool written = document.CompileTableTo(
      output.stream(), run, engine_settings::Options(console.engine), console.progress);
  if (!written || !output.Commit()) {
    return RefuseAfter(console.progress,
                       {"Cannot write output file\n", FlowtabExit::kCannotWriteOutput});
  }
  return FlowtabExit::kTableWritten;
}

int Dispatch(int argc, const char* const* argv, EffectDocument& document, Console& console) {
  if (argc != 2) PrintBanner();
  if (argc < 2 || argc > 9) {
    PrintUsage();
    return FlowtabExit::kUsage;
  }
  if (!LoadEffect(argv[1], document)) {
    return Refuse({"Cannot open input file\n", FlowtabExit::kCannotOpenInput});
  }
  if (argc == 2) {
    PrintInformation(document, stdout);
    return FlowtabExit::kInformationShown;
  }
  return Compile(argc, argv, document, console);
}

}  // namespace

int RunFlowtab(int argc, const char* const* argv, const EngineSettingTexts& engine,
               const std::string& tmpdir) {
  // Decided before the banner: when the table goes to standard output, no message may.
  TableOnStandardOutput standardOutput(argc >= 3 && argc <= 9 ? argv[2] : nullptr);
  ConsoleProgress progress;
  Console console{standardOutput, progress, engine, tmpdir};
  int code;
  try {
    EffectDocument document;
    code = Dispatch(argc, argv, document, console);
  } catch (const std::bad_alloc&) {
    code = RefuseAfter(progress, {kNotEnoughMemoryMessage, FlowtabExit::kNotEnoughMemory});
  }
  std::fflush(stdout);
  return code;
}
