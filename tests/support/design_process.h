#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// `pfdtool design` running in the background for a test: started on an effect file, with the
// address it printed taken apart. Stop sends Ctrl-C (SIGINT) and returns the exit code; the
// destructor stops a server still running.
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
  const std::string& token() const { return token_; }
  pid_t pid() const { return pid_; }
  // The headers that the design page's own requests carry: cookie with the token, Host, Origin.
  std::multimap<std::string, std::string> PageHeaders() const;
  // The server's resident memory in KiB (VmRSS), or -1.
  long ResidentKib() const;
  // Ctrl-C, then waits for the exit; returns the exit code (-1 when it did not exit normally).
  int Stop();
  // What the program wrote to standard error, once it has stopped.
  const std::string& errors() const { return errors_; }

 private:
  pid_t pid_ = -1;
  int errFd_ = -1;
  std::string address_;
  std::string token_;
  std::string errors_;
  int port_ = 0;
};
