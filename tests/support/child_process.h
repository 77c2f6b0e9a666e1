#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"

// How a child program is started: its folder, extra environment variables, resource limits,
// signals it starts ignoring (as under nohup) and the file its standard input comes from.
struct ChildOptions {
  std::string cwd;                                               // the current folder when empty
  std::vector<std::pair<std::string, std::string>> environment;  // set in the child, replacing
  std::vector<std::pair<int, rlim_t>> limits;                    // setrlimit(resource, soft = hard)
  std::vector<int> ignoredSignals;
  std::string input = "/dev/null";
};

// A program running in the background, so that a test can watch what it does to the file system,
// send it a signal, or let it run out of a resource. Standard output and standard error are
// collected; every other signal starts at its default disposition in the child. A child still
// running when the object goes is killed.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const ChildOptions& options = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Signal(int signo) const;
  // What the child has written to standard output so far (as far as it has flushed it).
  std::string OutputSoFar() const;
  // Polls `condition` until it holds (true) or the child has ended (false).
  bool WaitUntil(const std::function<bool()>& condition);
  // Waits for the end. exitCode is -1 when a signal ended the child; `signal` then names it.
  ProgramRun Wait();
  int signal() const { return signal_; }

 private:
  bool Ended();

  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
  int signal_ = 0;
  std::string outName_;
  std::string errName_;
};

// The names in `folder` that begin with "." (hidden files, such as temporaries), "." and ".."
// aside.
std::vector<std::string> HiddenEntries(const std::string& folder);
