#pragma once

#include <signal.h>
#include <string.h>

#include <string>

// The signals that end a run with clean-up, and the exit code each gives: 128 + its number.
struct SignalCase {
  int signo;
  int exitCode;
};

inline constexpr SignalCase kCleanedSignals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};

// "INT", "TERM", "HUP": for test names.
inline std::string SignalName(int signo) { return sigabbrev_np(signo); }
