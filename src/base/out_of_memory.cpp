/*
 * Swaps in a terminate handler that rethrows the current exception to learn its type, and passes
 * anything but std::bad_alloc to the handler it replaced.
 */
#include "base/out_of_memory.h"

#include <cstdlib>
#include <exception>
#include <new>

#include "base/output_cleanup.h"

namespace {

std::FILE* messageStream = nullptr;
const char* outOfMemoryMessage = nullptr;
std::terminate_handler runtimeHandler = nullptr;

[[noreturn]] void OnTerminate() {
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
      std::fputs(outOfMemoryMessage, messageStream);
      // ExitNow ends in _exit, which flushes no stdio buffers, so a buffered message would be
      // lost.
      std::fflush(messageStream);
      OutputCleanup::ExitNow(kNotEnoughMemoryExit);
    } catch (...) {
    }
  }
  if (runtimeHandler != nullptr) runtimeHandler();
  std::abort();
}

}  // namespace

void EndUncaughtAllocationFailures(std::FILE* stream, const char* message) {
  messageStream = stream;
  outOfMemoryMessage = message;
  std::terminate_handler previous = std::set_terminate(OnTerminate);
  // On a second call the previous handler is OnTerminate itself; saving it would make OnTerminate
  // call itself endlessly.
  if (previous != OnTerminate) runtimeHandler = previous;
}
