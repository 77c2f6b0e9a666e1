// pfdtool build EFFECT.json -o OUT.pfd: an effect file from its JSON form ("-" for standard
// input and output). Nothing is written unless the JSON is valid throughout, every problem is
// reported in one run, and an existing output file is replaced only once the new one is
// complete. Values that flowtab or pfdtool trace will refuse are written as given,
// with a warning.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/binary_reader.h"
#include "base/replaced_file.h"
#include "base/whole_file.h"
#include "document/effect_document.h"
#include "effect_json/effect_json_reader.h"
#include "effect_json/effect_source.h"
#include "effect_json/effect_warnings.h"
#include "effect_json/json_values.h"
#include "pfdtool/commands.h"
#include "pfdtool/memory_guard.h"

namespace {

struct BuildOptions {
  std::string jsonPath;
  std::string outputPath;
};

// The effect in `text`, JSON or an effect file, read into `document`; false, with every
// problem on standard error, when it cannot be built. JSON that is not an object ("[]") is
// refused as JSON, not read as an effect file.
bool ReadBuildInput(const std::string& name, const std::string& text, EffectDocument& document) {
  if (!LooksLikeJsonText(text) && !EffectJson::accept(text)) {
    BinaryReader reader(text.data(), text.size());
    document.Load(reader);
    if (document.IsComplete()) return true;
    std::fprintf(stderr, "pfdtool build: %s: not a complete effect file: %s\n", name.c_str(),
                 document.LastLoad().Describe().c_str());
    return false;
  }
  const std::vector<JsonProblem> problems = ReadEffectJsonProblems(text, document);
  for (const JsonProblem& problem : problems) {
    // "FILE:LINE:COLUMN: PROBLEM", the form editors and compilers use.
    std::fprintf(stderr, "pfdtool build: %s:%s\n", name.c_str(),
                 (problem.line == 0 ? " " + problem.Text() : problem.Text()).c_str());
  }
  return problems.empty();
}

int RunBuild(const BuildOptions& options, const std::string& tmpdir) {
  std::string text;
  const std::string name = InputName(options.jsonPath);
  if (options.jsonPath == "-") {
    if (const Status read = ReadInputText("-", text); !read.ok()) {
      std::fprintf(stderr, "pfdtool build: %s\n", read.message().c_str());
      return 1;
    }
  } else if (const Status read = ReadWholeFile(options.jsonPath, text, kMaxEffectInputBytes);
             !read.ok()) {
    std::fprintf(stderr, "pfdtool build: cannot read %s: %s\n", options.jsonPath.c_str(),
                 read.message().c_str());
    return 1;
  }
  EffectDocument document;
  if (!ReadBuildInput(name, text, document)) return 1;
  for (const std::string& warning : EffectWarnings(document)) {
    std::fprintf(stderr, "pfdtool build: %s: warning: %s\n", name.c_str(), warning.c_str());
  }
  const auto save = [&document](std::FILE* out) { return document.Save(out); };
  if (!WriteReplacingFile(options.outputPath, save, tmpdir).ok()) {
    std::fprintf(stderr, "pfdtool build: cannot write %s\n",
                 OutputName(options.outputPath).c_str());
    return 1;
  }
  return 0;
}

}  // namespace

void AddBuildCommand(CLI::App& app, int& exitCode, const CommandEnvironment& environment) {
  auto options = std::make_shared<BuildOptions>();
  CLI::App* command = app.add_subcommand("build", "Write an effect file from its JSON form");
  command->add_option("effect", options->jsonPath, "Effect in JSON (- for standard input)")
      ->type_name("EFFECT.json")
      ->required();
  command
      ->add_option("-o,--output", options->outputPath,
                   "Effect file (.pfd) to write (- for standard output)")
      ->type_name("OUT.pfd")
      ->required();
  command->footer(
      "The JSON has the form that \"pfdtool dump\" writes. Every key is optional and takes the\n"
      "value a new effect or element has, so a small effect is a few lines, for instance\n"
      "  {\"elementLists\": [{\"kind\": 0}, {\"kind\": 1}, {\"kind\": 2},\n"
      "    {\"kind\": 3, \"items\": [{\"position\": {\"x\": 320, \"y\": 240}, \"strength\": "
      "300}]}]}\n"
      "The 0/1 switches (\"modulated\", \"useCosine\" and the other \"use\" keys) also take true\n"
      "and false, written as 1 and 0. An effect file given instead of JSON is written back as\n"
      "it loads.\n"
      "Unknown keys, a key given twice, wrong types, values out of range, a text holding\n"
      "U+0000 and anything after the JSON value are errors; every one is reported, in the\n"
      "order of the text, as FILE:LINE:COLUMN: KEY PATH: PROBLEM, and then nothing is\n"
      "written. A \"version\" other than 1, an \"accuracy\" or \"integratorKind\" outside 0\n"
      "to 3, \"steps\" below 1 and an empty list of a \"kind\" outside 0 to 3 are written as\n"
      "given, with a warning on standard error naming the key, since flowtab or pfdtool\n"
      "trace will refuse them. An existing output file is replaced only by a complete one.\n\n"
      "Exit codes: 0 written; 1 the JSON is unreadable or invalid, or the output cannot be\n"
      "written; 2 a command-line error; 18 not enough memory.");
  command->callback([options, &exitCode, &environment] {
    exitCode = RunReportingMemory("build", [&] { return RunBuild(*options, environment.tmpdir); });
  });
}
