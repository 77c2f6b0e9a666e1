#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// `pfdtool design` running in the background for a test: started on an effect file, with the
// address it printed taken apart, and its terminal (standard input) held by the test. Stop
// sends Ctrl-C (twice, when the first only warns of unsaved changes) and returns the exit code;
// the destructor stops a server still running.
class DesignProcess {
 public:
  explicit DesignProcess(const std::string& effectPath,
                         const std::vector<std::string>& extraArgs = {});
  ~DesignProcess();
  DesignProcess(const DesignProcess&) = delete;
  DesignProcess& operator=(const DesignProcess&) = delete;

  // Empty when the program printed no address (then `Stop` gives its exit code).
  const std::string& address() const { return address_; }
  int port() const { return port_; }
  // The one-time entry key of the address.
  const std::string& key() const { return key_; }
  pid_t pid() const { return pid_; }
  // Exchanges `key` (by default the address's) as the page does; the session secret, or "" when
  // refused. The first secret obtained is the one PageHeaders sends.
  std::string OpenSession(const std::string& key = "");
  const std::string& secret() const { return secret_; }
  // The headers that the design page's own requests carry: its session header and Origin.
  std::multimap<std::string, std::string> PageHeaders() const;
  // Presses Enter in the server's terminal; returns the key of the address it prints ("" when
  // none comes within a few seconds).
  std::string PressEnter();
  // Sends `signal` and returns at once.
  void Signal(int signal) const;
  // The next line the program writes to standard error, waiting at most `seconds`.
  std::string NextErrorLine(int seconds);
  // The server's resident memory in KiB (VmRSS), or -1.
  long ResidentKib() const;
  // True while the program runs.
  bool Running();
  // Ctrl-C, then waits for the exit; returns the exit code (-1 when it did not exit normally).
  int Stop();
  // What the program wrote to standard error, once it has stopped.
  const std::string& errors() const { return errors_; }

 private:
  pid_t pid_ = -1;
  int inFd_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  int exitCode_ = -1;
  std::string address_;
  std::string key_;
  std::string secret_;
  std::string errors_;
  int port_ = 0;
};
