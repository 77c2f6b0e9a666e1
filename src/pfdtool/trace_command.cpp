// pfdtool trace EFFECT X,Y [X,Y ...]: loads an effect, traces one streamline of its forward
// field from each start point in order, and prints every recorded point as CSV on standard
// output (or into -o FILE). Every problem is found before anything is printed, so a failed run
// prints no CSV.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/progress_bar.h"
#include "base/replaced_file.h"
#include "document/effect_document.h"
#include "effect_json/effect_source.h"
#include "pfdtool/commands.h"
#include "pfdtool/memory_guard.h"
#include "pfdtool/option_words.h"
#include "trace/trace_csv.h"

namespace {

struct TraceExit {
  enum Code : int {
    kOk = 0,
    kBadArguments = 1,
    kCannotOpen = 2,
    kIncompleteEffect = 3,
    kNoIntegrator = 4,
    kCannotWrite = 5,
  };
};

constexpr const char* kTraceFooter =
    "Start points are X,Y pairs of finite decimal numbers (for example 10,20 or -10.5,4e1 or\n"
    "-.5,+3). Every word after EFFECT is a start point, so negative ones need no \"--\"; a\n"
    "single \"--\" before them is allowed too. Options such as -o go before EFFECT, which\n"
    "is an effect file or JSON, told apart by content (- reads standard input).\n"
    "\n"
    "Line k is traced from start point k with the effect's own integrator, time step,\n"
    "tolerance, trace bounds and point limit. A line holds the start point, the point after\n"
    "the first step and at most maxTracePoints further points; --max-points N lowers that\n"
    "limit to N for this run (a closed orbit otherwise runs up to the effect's limit, 64\n"
    "bytes a point). The CSV starts with the header line,point,x,y and has one row per\n"
    "recorded point, lines and points counted from 0, each number in the shortest form\n"
    "that reads back as the same double. On a terminal a progress bar shows on standard\n"
    "error once the work takes over half a second.\n"
    "\n"
    "Exit codes: 0 traced; 1 no start point, or one that is not two finite numbers;\n"
    "2 the effect cannot be opened or read, or the command line is wrong (an unknown\n"
    "option, a missing value); 3 the effect file is incomplete (cut short, bad version word\n"
    "or element kind) or invalid JSON; 4 the effect's integrator kind is outside 0 to 3;\n"
    "5 the output could not be written; 18 not enough memory. Errors go to standard error.";

struct TraceArguments {
  std::string effectPath;
  std::vector<std::string> startWords;
  std::optional<int32_t> maxPoints;
  std::string outputPath = "-";
  bool quiet = false;
};

// One coordinate: the whole of `text` must be a finite decimal number, as std::from_chars
// reads it, with an optional leading '+' in place of a '-'.
std::optional<double> ParseCoordinate(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  double value = 0.0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// "X,Y" with exactly one comma and two finite coordinates.
std::optional<Vec2> ParseStartPoint(std::string_view word) {
  std::size_t comma = word.find(',');
  if (comma == std::string_view::npos || word.find(',', comma + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  std::optional<double> x = ParseCoordinate(word.substr(0, comma));
  std::optional<double> y = ParseCoordinate(word.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return Vec2{*x, *y};
}

void ReportError(const std::string& message) {
  std::fprintf(stderr, "pfdtool trace: %s\n", message.c_str());
}

// The start points in order. The first "--" among the words only separates (unless one came
// before the effect file already); any other word must be a start point.
int ParseStartPoints(const std::vector<std::string>& words, bool separatorSeen,
                     std::vector<Vec2>& points) {
  for (const std::string& word : words) {
    if (word == "--" && !separatorSeen) {
      separatorSeen = true;
      continue;
    }
    std::optional<Vec2> point = ParseStartPoint(word);
    if (!point) {
      ReportError("start point '" + word + "' is not two finite numbers written as X,Y");
      return TraceExit::kBadArguments;
    }
    points.push_back(*point);
  }
  if (points.empty()) {
    ReportError("no start point given; write one or more X,Y after the effect file");
    return TraceExit::kBadArguments;
  }
  return TraceExit::kOk;
}

// Loads the effect and checks that it is complete and can step.
int LoadEffect(const std::string& path, EffectDocument& document) {
  if (const Status read = ReadAnyEffect(path, document); !read.ok()) {
    ReportError(read.message());
    return read.code() == StatusCode::kIncomplete || read.code() == StatusCode::kInvalid
               ? TraceExit::kIncompleteEffect
               : TraceExit::kCannotOpen;
  }
  if (!document.tracer().GetIntegrator()) {
    ReportError("'" + path + "' names integrator kind " +
                std::to_string(document.tracer().GetIntegratorKind()) +
                ", which does not exist (kinds are 0 to 3)");
    return TraceExit::kNoIntegrator;
  }
  return TraceExit::kOk;
}

int RunTrace(const TraceArguments& arguments, bool separatorSeen, const std::string& tmpdir) {
  std::vector<Vec2> starts;
  if (int code = ParseStartPoints(arguments.startWords, separatorSeen, starts)) return code;
  auto document = std::make_unique<EffectDocument>();
  if (int code = LoadEffect(arguments.effectPath, *document)) return code;
  if (arguments.maxPoints)
    document->tracer().maxTracePoints =
        std::min(document->tracer().maxTracePoints, *arguments.maxPoints);

  const auto lineCount = static_cast<int32_t>(starts.size());
  document->tracer().SetLineCount(lineCount);
  ProgressBar progress = ProgressBar::OnStandardError("pfdtool trace", arguments.quiet);
  auto write = [&](std::FILE* out) {
    TraceCsv csv(out);
    csv.Header();
    for (int32_t k = 0; k < lineCount; ++k) {
      progress.Update(k, lineCount);
      document->tracer().TraceLine(starts[static_cast<std::size_t>(k)], k);
      csv.Line(document->tracer().Line(k), k);
    }
    return csv.Finish();
  };
  const Status written = WriteReplacingFile(arguments.outputPath, write, tmpdir);
  progress.Done();
  if (!written.ok()) {
    ReportError("cannot write to " + OutputName(arguments.outputPath) + ": " +
                std::strerror(errno));
    return TraceExit::kCannotWrite;
  }
  return TraceExit::kOk;
}

// A check that takes decimal digits only, as every other whole number of pfdtool's (the
// integer conversion alone would read "0x10" as 16).
CLI::Validator WholeNumberUpTo(int64_t high) {
  return CLI::Validator(
      [high](std::string& word) {
        return ParseWholeNumber(word, 0, high)
                   ? std::string()
                   : "Value " + word + " is not a whole number from 0 to " + std::to_string(high);
      },
      "INT in [0 - " + std::to_string(high) + "]", "WHOLE");
}

}  // namespace

void AddTraceCommand(CLI::App& app, int& exitCode, const CommandEnvironment& environment) {
  CLI::App* trace =
      app.add_subcommand("trace", "Trace streamlines from start points and print them as CSV");
  auto arguments = std::make_shared<TraceArguments>();
  trace
      ->add_option("effect", arguments->effectPath,
                   "The effect to trace (.pfd or .json, - for standard input)")
      ->type_name("EFFECT")
      ->required();
  trace
      ->add_option("-o,--output", arguments->outputPath,
                   "CSV file to write (default and -: standard output)")
      ->type_name("OUT.csv");
  trace->add_flag("-q,--quiet", arguments->quiet, "Show no progress bar on a terminal");
  trace
      ->add_option("--max-points", arguments->maxPoints,
                   "Points after the first step that a line may hold at most, if fewer than the "
                   "effect allows")
      ->type_name("N")
      ->check(WholeNumberUpTo(INT32_MAX));
  trace->add_option("start", arguments->startWords, "Start points, one streamline each, in order")
      ->type_name("X,Y")
      ->expected(0, -1)
      ->allow_extra_args();
  // Once the effect file is read, every later word is taken as a start point, whatever it
  // begins with; this is what lets -10.5,4 or -.5,3 through as coordinates.
  trace->positionals_at_end();
  trace->footer(kTraceFooter);
  trace->callback([trace, arguments, &exitCode, &environment] {
    // A "--" before the effect file is consumed by the parser and left among the extras.
    const std::vector<std::string> extras = trace->remaining();
    bool separatorSeen = std::find(extras.begin(), extras.end(), "--") != extras.end();
    exitCode = RunReportingMemory(
        "trace", [&] { return RunTrace(*arguments, separatorSeen, environment.tmpdir); });
  });
}
