#include <cstdlib>

#include "base/out_of_memory.h"
#include "base/output_cleanup.h"
#include "base/output_paths.h"
#include "cli/front_end.h"

int main(int argc, char** argv) {
  OutputCleanup::Install();
  EndUncaughtAllocationFailures(stdout, kNotEnoughMemoryMessage);
  // The only place flowtab reads its environment.
  return RunFlowtab(argc, argv, engine_settings::TextsFrom(std::getenv), TmpdirFrom(std::getenv));
}
