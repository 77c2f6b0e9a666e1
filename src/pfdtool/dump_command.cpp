// pfdtool dump EFFECT [-o OUT.json]: the effect as JSON, on standard output unless an output
// file is named. An effect in JSON is printed in the same normal form; an incomplete effect
// file is still dumped, marked "complete": false.

#include <cstdio>
#include <memory>
#include <string>

#include "base/text_output.h"
#include "document/effect_document.h"
#include "effect_json/effect_json.h"
#include "effect_json/effect_source.h"
#include "effect_json/json_text.h"
#include "pfdtool/commands.h"
#include "pfdtool/memory_guard.h"

namespace {

// Bound field by field to the command line's options; outputPath stays empty when -o is not given
// and goes to WriteTextOutput as it is.
struct DumpOptions {
  std::string effectPath;
  std::string outputPath;
};

// Returns the exit code, 0 or 1, after printing the reason for a failure to standard error;
// running out of memory is left to the caller's wrapper.
int RunDump(const DumpOptions& options, const std::string& tmpdir) {
  EffectDocument document;
  const Status read = ReadAnyEffect(options.effectPath, document);
  // Tested before the general failure below, so that an incomplete effect gives a warning and goes
  // on to be written instead of ending with 1.
  if (read.code() == StatusCode::kIncomplete) {
    std::fprintf(stderr, "pfdtool dump: warning: %s is incomplete (%s); dumping what was loaded\n",
                 InputName(options.effectPath).c_str(), document.LastLoad().Describe().c_str());
  } else if (!read.ok()) {
    std::fprintf(stderr, "pfdtool dump: %s\n", read.message().c_str());
    return 1;
  }
  // The whole text is built before the output is touched, so a failure while converting leaves an
  // existing file as it was.
  const std::string text = JsonText(EffectToJson(document)) + "\n";
  if (const Status written = WriteTextOutput(text, options.outputPath, tmpdir); !written.ok()) {
    std::fprintf(stderr, "pfdtool dump: %s\n", written.message().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

void AddDumpCommand(CLI::App& app, int& exitCode, const CommandEnvironment& environment) {
  // Shared, because the parser writes into these fields and the callback reads them after this
  // function has returned; the callback's copy of the pointer keeps them alive.
  auto options = std::make_shared<DumpOptions>();
  CLI::App* command = app.add_subcommand("dump", "Write an effect file as JSON");
  command->add_option("effect", options->effectPath, "Effect (.pfd or .json, - for standard input)")
      ->type_name("EFFECT")
      ->required();
  command
      ->add_option("-o,--output", options->outputPath,
                   "JSON file to write (default and -: standard output)")
      ->type_name("OUT.json");
  command->footer(
      "Every field of the effect is written under its own name: the flow settings, the four\n"
      "element lists (each element with its envelope and, read-only, its derived constants),\n"
      "the table rectangle, the compilation settings and the four texts. Doubles read back as\n"
      "the same bits (\"nan\", \"inf\" and \"-inf\" stand for the values JSON lacks); text bytes\n"
      "are the code points U+0001 to U+00FF. A file that is cut short is still written, with\n"
      "\"complete\": false and a warning on standard error. An effect given as JSON is read\n"
      "as pfdtool build reads it and written in this same form, every key in place.\n\n"
      "Exit codes: 0 written; 1 the effect cannot be read or is invalid JSON, or the output\n"
      "cannot be written; 2 a command-line error; 18 not enough memory.");
  // Runs once the command line has been parsed. exitCode and environment are held by reference, so
  // both must outlive the parse.
  command->callback([options, &exitCode, &environment] {
    exitCode = RunReportingMemory("dump", [&] { return RunDump(*options, environment.tmpdir); });
  });
}
