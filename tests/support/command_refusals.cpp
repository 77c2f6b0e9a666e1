/*
 * Runs one subcommand once per refusal case and checks the exit code, both output streams and the
 * folder. A single snapshot, taken before the first run, is the baseline for all cases, so none of
 * them may leave a change for the next.
 */
#include "support/command_refusals.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/flowtab_cli.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

void ExpectRefusals(const std::string& command, const TempDir& dir,
                    const std::vector<CommandRefusal>& refusals) {
  const FolderContents before = SnapshotFolder(dir.path());
  for (const CommandRefusal& refusal : refusals) {
    std::vector<std::string> args = refusal.args;
    args.insert(args.begin(), command);
    const ProgramRun run = RunProgram(PFDTOOL_BINARY, args, dir.path());
    EXPECT_EQ(run.exitCode, refusal.exitCode) << refusal.name << ": " << run.err;
    // Only the beginning is compared, so the real message may go on after it. An error text
    // shorter than the prefix fails the comparison.
    const std::string prefix = "pfdtool " + command + ": " + refusal.message;
    EXPECT_EQ(run.err.substr(0, prefix.size()), prefix) << refusal.name;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << refusal.name;
    EXPECT_EQ(run.out, "") << refusal.name;
    EXPECT_TRUE(SnapshotFolder(dir.path()) == before) << refusal.name << " left something behind";
  }
}
