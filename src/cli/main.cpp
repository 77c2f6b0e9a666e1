#include <malloc.h>

#include <cstdlib>

#include "base/out_of_memory.h"
#include "base/output_cleanup.h"
#include "base/output_paths.h"
#include "cli/front_end.h"

int main(int argc, char** argv) {
  // One allocation arena for every thread: a worker's few buffers are not worth an arena of its
  // own, whose making costs three mapping calls that hold up the other workers' starts.
  mallopt(M_ARENA_MAX, 1);
  OutputCleanup::Install();
  EndUncaughtAllocationFailures(stdout, kNotEnoughMemoryMessage);
  // The only place flowtab reads its environment.
  return RunFlowtab(argc, argv, engine_settings::TextsFrom(std::getenv), TmpdirFrom(std::getenv));
}
