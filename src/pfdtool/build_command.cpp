// pfdtool build EFFECT.json -o OUT.pfd: an effect file from its JSON form. Nothing is written
// unless the JSON is valid throughout, and an existing output file is replaced only once the
// new one is complete. Values that flowtab or pfdtool trace will refuse are written as given,
// with a warning.

#include <cstdio>
#include <memory>
#include <string>

#include "base/replaced_file.h"
#include "base/whole_file.h"
#include "document/effect_document.h"
#include "effect_json/effect_json_reader.h"
#include "effect_json/effect_warnings.h"
#include "pfdtool/commands.h"
#include "pfdtool/memory_guard.h"

namespace {

struct BuildOptions {
  std::string jsonPath;
  std::string outputPath;
};

int RunBuild(const BuildOptions& options) {
  std::string text;
  if (const Status read = ReadWholeFile(options.jsonPath, text); !read.ok()) {
    std::fprintf(stderr, "pfdtool build: cannot read %s: %s\n", options.jsonPath.c_str(),
                 read.message().c_str());
    return 1;
  }
  EffectDocument document;
  const Status read = ReadEffectJsonText(text, document);
  if (!read.ok()) {
    std::fprintf(stderr, "pfdtool build: %s: %s\n", options.jsonPath.c_str(),
                 read.message().c_str());
    return 1;
  }
  for (const std::string& warning : EffectWarnings(document)) {
    std::fprintf(stderr, "pfdtool build: %s: warning: %s\n", options.jsonPath.c_str(),
                 warning.c_str());
  }
  const auto save = [&document](std::FILE* out) { return document.Save(out); };
  if (!WriteReplacingFile(options.outputPath, save).ok()) {
    std::fprintf(stderr, "pfdtool build: cannot write %s\n", options.outputPath.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

void AddBuildCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<BuildOptions>();
  CLI::App* command = app.add_subcommand("build", "Write an effect file from its JSON form");
  command->add_option("effect", options->jsonPath, "Effect in JSON")->required();
  command->add_option("-o,--output", options->outputPath, "Effect file (.pfd) to write")
      ->required();
  command->footer(
      "The JSON has the form that \"pfdtool dump\" writes. Every key is optional and takes the\n"
      "value a new effect or element has, so a small effect is a few lines, for instance\n"
      "  {\"elementLists\": [{\"kind\": 0}, {\"kind\": 1}, {\"kind\": 2},\n"
      "    {\"kind\": 3, \"items\": [{\"position\": {\"x\": 320, \"y\": 240}, \"strength\": "
      "300}]}]}\n"
      "Unknown keys, a key given twice, wrong types, values out of range, a text holding\n"
      "U+0000 and anything after the JSON value are errors naming the key's path; then\n"
      "nothing is written. A \"version\" other than 1, an \"accuracy\" or \"integratorKind\"\n"
      "outside 0 to 3 and an empty list of a \"kind\" outside 0 to 3 are written as given,\n"
      "with a warning on standard error naming the key, since flowtab or pfdtool trace will\n"
      "refuse them. An existing output file is replaced only by a complete one.\n\n"
      "Exit codes: 0 written; 1 the JSON is unreadable or invalid, or the output cannot be\n"
      "written; 18 not enough memory.");
  command->callback([options, &exitCode] {
    exitCode = RunReportingMemory("build", [&] { return RunBuild(*options); });
  });
}
