/*
 * Runs a child process to its end; options other than the folder keep their defaults.
 */
#include "support/run_program.h"

#include "support/child_process.h"

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd) {
  ChildOptions options;
  options.cwd = cwd;
  return ChildProcess(program, args, options).Wait();
}
