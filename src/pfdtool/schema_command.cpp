// pfdtool schema [-o OUT.json]: the JSON Schema of the effect form, for editors and validators.
// FLOWTAB_SCHEMA_FILE is where the install puts it.

#include <cstdio>
#include <memory>
#include <string>

#include "base/text_output.h"
#include "effect_json/effect_schema.h"
#include "effect_json/json_text.h"
#include "pfdtool/commands.h"
#include "pfdtool/memory_guard.h"

namespace {

int RunSchema(const std::string& outputPath, const std::string& tmpdir) {
  // The path is passed on as typed, so it is empty when -o was not given. An error goes to
  // standard error, which keeps standard output for the JSON alone.
  if (const Status written = WriteTextOutput(JsonText(EffectSchema()) + "\n", outputPath, tmpdir);
      !written.ok()) {
    std::fprintf(stderr, "pfdtool schema: %s\n", written.message().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

void AddSchemaCommand(CLI::App& app, int& exitCode, const CommandEnvironment& environment) {
  // The parser fills this string and the callback reads it after this function has returned, so
  // the callback's copy of the shared pointer keeps it alive.
  auto outputPath = std::make_shared<std::string>();
  CLI::App* command = app.add_subcommand(
      "schema", "Write the JSON Schema of the effect form that dump and build use");
  command
      ->add_option("-o,--output", *outputPath,
                   "JSON file to write (default and -: standard output)")
      ->type_name("OUT.json");
  // FLOWTAB_SCHEMA_FILE has to be a string literal, because it is joined to its neighbours at
  // compile time.
  command->footer(
      "The schema (JSON Schema draft 2020-12) names every key of the form with its type, its\n"
      "range, the value it takes when left out and what it does. An editor pointed at it\n"
      "checks and completes an effect as it is typed; the installed copy is\n"
      "  " FLOWTAB_SCHEMA_FILE
      "\n"
      "and a line \"$schema\": \"file://" FLOWTAB_SCHEMA_FILE
      "\" in an effect\n"
      "points an editor at it (pfdtool build ignores that key). JSON Schema cannot tell 5.0\n"
      "from 5, so an integer written with \".0\" passes the schema but not pfdtool build.\n\n"
      "Exit codes: 0 written; 1 the output cannot be written; 2 a command-line error; 18 not\n"
      "enough memory.");
  // exitCode and environment are captured by reference, so both must outlive the parsing of the
  // command line. The callback returns nothing; its result reaches the caller through exitCode.
  command->callback([outputPath, &exitCode, &environment] {
    exitCode =
        RunReportingMemory("schema", [&] { return RunSchema(*outputPath, environment.tmpdir); });
  });
}
