#pragma once

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class DesignServer;
class DesignSession;

// The terminal side of a running pfdtool design: Enter prints a fresh one-time address; Ctrl-C
// or SIGTERM stops the server, except that with unsaved changes a Ctrl-C only warns unless
// another came within the last five seconds. Changes are refused before serving ends, so none
// is accepted and then lost.
class TerminalLoop {
 public:
  // `tidy` runs at every wake and returns true while it wants waking every 200 ms (the
  // forwarding page of --open, until its key is used).
  TerminalLoop(DesignServer& server, const DesignSession& session, std::string effectName,
               std::function<bool()> tidy);

  // Serves the terminal until a stop signal of `stopSignals` (blocked in every thread) says to
  // stop; the server is stopped on return.
  void Run(const sigset_t& stopSignals);

 private:
  using Clock = std::chrono::steady_clock;

  void ReadTerminal();
  bool ShouldStop(int signal);
  void Stop();

  DesignServer& server_;
  const DesignSession& session_;
  std::string effectName_;
  std::function<bool()> tidy_;
  bool readTerminal_ = true;
  std::optional<Clock::time_point> warned_;
};
