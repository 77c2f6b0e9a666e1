/*
 * Runs a single-threaded wait over two descriptors, a signalfd for the stop signals and standard
 * input for Enter. Each pass decides whether the terminal may be read and how long to sleep, then
 * runs the tidy callback, answers the terminal and looks at the signal. A signal ends the loop
 * only if ShouldStop agrees, and the server is stopped on the way out.
 */
#include "pfdtool/terminal_loop.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "design/design_server.h"
#include "design/design_session.h"

namespace {

constexpr std::chrono::seconds kSecondChance{5};
constexpr int kTidyMilliseconds = 200;

// The terminal is read for Enter only while this process may read it: a job in the background
// that read its terminal would be stopped.
bool MayReadTerminal() { return !isatty(0) || tcgetpgrp(0) == getpgrp(); }

}  // namespace

TerminalLoop::TerminalLoop(DesignServer& server, const DesignSession& session,
                           std::string effectName, std::function<bool()> tidy)
    : server_(server),
      session_(session),
      effectName_(std::move(effectName)),
      tidy_(std::move(tidy)) {}

void TerminalLoop::Run(const sigset_t& stopSignals) {
  // The signals must already be blocked, or they would take their default action instead of being
  // queued here. If no descriptor can be had, the server is stopped at once.
  const int signals = signalfd(-1, &stopSignals, SFD_CLOEXEC);
  if (signals < 0) return Stop();
  bool tidying = tidy_();
  for (;;) {
    const bool terminal = readTerminal_ && MayReadTerminal();
    pollfd watched[2] = {{signals, POLLIN, 0}, {0, POLLIN, 0}};
    // Nothing announces that a background job has come to the foreground, so the loop wakes every
    // 200 ms to check again. Otherwise it sleeps until an event.
    const bool wake = tidying || (readTerminal_ && !terminal);
    poll(watched, terminal ? 2 : 1, wake ? kTidyMilliseconds : -1);
    tidying = tidy_();
    if (terminal && watched[1].revents != 0) ReadTerminal();
    signalfd_siginfo received{};
    if ((watched[0].revents & POLLIN) != 0 &&
        read(signals, &received, sizeof received) == sizeof received &&
        ShouldStop(static_cast<int>(received.ssi_signo))) {
      close(signals);
      return Stop();
    }
  }
}

void TerminalLoop::ReadTerminal() {
  char buffer[256];
  const ssize_t count = read(0, buffer, sizeof buffer);
  // End of input or a read error ends reading for good; a closed input would otherwise keep poll
  // returning at once.
  if (count <= 0) {
    readTerminal_ = false;
    return;
  }
  for (ssize_t i = 0; i < count; ++i) {
    // Each newline counts, so two Enters read together print two addresses.
    if (buffer[i] != '\n') continue;
    const std::string address = server_.NewAddress();
    if (address.empty()) {
      std::fprintf(stderr,
                   "pfdtool design: cannot read the system's random source for a new key\n");
    } else {
      std::printf("%s\n", address.c_str());
      std::fflush(stdout);
    }
  }
}

bool TerminalLoop::ShouldStop(int signal) {
  const uint64_t unsaved = session_.UnsavedChanges();
  const Clock::time_point now = Clock::now();
  // With unsaved changes, a Ctrl-C at 0 s warns and one at 4 s stops; one at 6 s instead would
  // warn again and restart the five seconds.
  if (signal != SIGINT || unsaved == 0 || (warned_ && now - *warned_ < kSecondChance)) return true;
  std::fprintf(stderr,
               "pfdtool design: %llu unsaved changes in %s; press Ctrl-C again within 5 s to quit "
               "without saving\n",
               static_cast<unsigned long long>(unsaved), effectName_.c_str());
  std::fflush(stderr);
  warned_ = now;
  return false;
}

void TerminalLoop::Stop() {
  server_.RefuseChanges();
  server_.Stop();
}
