// pfdtool dump EFFECT.pfd [-o OUT.json]: the effect file as JSON, on standard output unless
// an output file is named. An incomplete effect is still dumped, marked "complete": false.

#include <cstdio>
#include <memory>
#include <string>

#include "base/text_output.h"
#include "document/effect_document.h"
#include "document/effect_input.h"
#include "effect_json/effect_json.h"
#include "effect_json/json_text.h"
#include "pfdtool/commands.h"
#include "pfdtool/memory_guard.h"

namespace {

struct DumpOptions {
  std::string effectPath;
  std::string outputPath;
};

// Loads the effect; false, with the message on standard error, when the file cannot be opened
// or read (a folder opens, but cannot be read).
[[nodiscard]] bool LoadEffect(const std::string& path, EffectDocument& document) {
  const Status loaded = LoadEffectFile(path, document);
  if (loaded.ok()) return true;
  std::fprintf(stderr, "pfdtool dump: cannot %s effect file %s\n",
               loaded.code() == StatusCode::kCannotOpen ? "open" : "read", path.c_str());
  return false;
}

int RunDump(const DumpOptions& options) {
  EffectDocument document;
  if (!LoadEffect(options.effectPath, document)) return 1;
  if (!document.IsComplete()) {
    std::fprintf(stderr, "pfdtool dump: warning: %s is incomplete (%s); dumping what was loaded\n",
                 options.effectPath.c_str(), document.LastLoad().Describe().c_str());
  }
  const std::string text = JsonText(EffectToJson(document)) + "\n";
  if (const Status written = WriteTextOutput(text, options.outputPath); !written.ok()) {
    std::fprintf(stderr, "pfdtool dump: %s\n", written.message().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

void AddDumpCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<DumpOptions>();
  CLI::App* command = app.add_subcommand("dump", "Write an effect file as JSON");
  command->add_option("effect", options->effectPath, "Effect file (.pfd)")->required();
  command->add_option("-o,--output", options->outputPath,
                      "JSON file to write (default: standard output)");
  command->footer(
      "Every field of the effect is written under its own name: the flow settings, the four\n"
      "element lists (each element with its envelope and, read-only, its derived constants),\n"
      "the table rectangle, the compilation settings and the four texts. Doubles read back as\n"
      "the same bits (\"nan\", \"inf\" and \"-inf\" stand for the values JSON lacks); text bytes\n"
      "are the code points U+0001 to U+00FF. A file that is cut short is still written, with\n"
      "\"complete\": false and a warning on standard error.\n\n"
      "Exit codes: 0 written; 1 the effect file cannot be read or the output cannot be written;\n"
      "18 not enough memory.");
  command->callback([options, &exitCode] {
    exitCode = RunReportingMemory("dump", [&] { return RunDump(*options); });
  });
}
