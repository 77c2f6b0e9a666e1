#pragma once

#include <cstddef>
#include <memory>
#include <string>

class DesignApi;
class RequestGuard;
namespace httplib {
class Server;
}

// The local web server of pfdtool design: the page built into the program and the JSON API,
// on 127.0.0.1 only, behind the checks of RequestGuard. Every answer carries a
// Content-Security-Policy that lets the page run only its own scripts and reach only this
// server. Bodies above kMaxBodyBytes are refused with 413, and a client that stalls for
// kTimeoutSeconds in the middle of a request is cut off.
class DesignServer {
 public:
  static constexpr std::size_t kMaxBodyBytes = std::size_t{4} << 20;
  static constexpr int kTimeoutSeconds = 5;

  explicit DesignServer(DesignApi& api);
  ~DesignServer();
  DesignServer(const DesignServer&) = delete;
  DesignServer& operator=(const DesignServer&) = delete;

  // Makes the access token and binds 127.0.0.1:`port` (0: any free port). Returns "" or why not.
  std::string Bind(int port);
  // The address to open, token included: http://127.0.0.1:PORT/?token=HEX.
  std::string Address() const;
  // Serves until Stop is called from another thread; false when serving could not start.
  bool Serve();
  // Ends Serve; requests under way are finished first.
  void Stop();

 private:
  void AddRoutes();

  DesignApi& api_;
  std::unique_ptr<httplib::Server> http_;
  std::unique_ptr<RequestGuard> guard_;
  std::string token_;
  int port_ = 0;
};
