#include "base/out_of_memory.h"
#include "base/output_cleanup.h"
#include "cli/front_end.h"

int main(int argc, char** argv) {
  OutputCleanup::Install();
  EndUncaughtAllocationFailures(stdout, kNotEnoughMemoryMessage);
  return RunFlowtab(argc, argv);
}
