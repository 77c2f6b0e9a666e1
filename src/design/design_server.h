#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "design/connection_watch.h"
#include "design/design_api.h"
#include "design/request_guard.h"
#include "design/session_keys.h"

struct MHD_Daemon;
struct MHD_Connection;

// The local web server of pfdtool design: the page built into the program and the JSON API,
// on 127.0.0.1 only, behind the checks of RequestGuard. Every answer carries a
// Content-Security-Policy that lets the page run only its own scripts and reach only this
// server. It is event driven (libmicrohttpd, on epoll), so a connection costs a socket, not a
// thread: idle and slow clients are shut by a ConnectionWatch, bodies above kMaxBodyBytes are
// refused with 413, and a client that goes silent for kSilenceSeconds is cut off.
// Besides DesignApi's routes it answers POST /api/session {"key": entry key} with
// {"secret": session secret} (403 once the key is used), the page's way in (SessionKeys).
class DesignServer {
 public:
  static constexpr std::size_t kMaxBodyBytes = std::size_t{4} << 20;
  static constexpr unsigned kSilenceSeconds = 5;

  explicit DesignServer(DesignApi& api);
  ~DesignServer();
  DesignServer(const DesignServer&) = delete;
  DesignServer& operator=(const DesignServer&) = delete;

  // Makes the first entry key, listens on 127.0.0.1:`port` (0: any free port) and serves
  // from threads of its own until Stop. Returns "" or why not.
  [[nodiscard]] std::string Start(int port);
  // The address to open, with a fresh one-time entry key: http://127.0.0.1:PORT/#key=HEX
  // ("" when the random source fails). The entry key of any earlier address stops working.
  [[nodiscard]] std::string NewAddress();
  // True while the entry key in `address` has not been exchanged or replaced.
  bool AddressWaiting(const std::string& address) const;
  // From now on, requests that would change the effect or its file are answered with 503.
  void RefuseChanges();
  // Ends serving; requests under way are finished first.
  void Stop();
  int port() const { return port_; }

  // The library's callbacks, forwarded here.
  struct Exchange;
  int Handle(MHD_Connection* connection, const char* url, const char* method,
             const char* uploadData, std::size_t* uploadSize, void** requestState);
  void Completed(void** requestState);
  void ConnectionChanged(MHD_Connection* connection, void** socketState, bool opened);

 private:
  ApiReply Answer(const std::string& method, const std::string& path, const std::string& body);
  ApiReply Dispatch(const std::string& method, const std::string& path, const std::string& body);
  ApiReply ExchangeKey(const std::string& body);
  void Sweep();

  DesignApi& api_;
  SessionKeys keys_;
  std::unique_ptr<RequestGuard> guard_;
  ConnectionWatch watch_;
  std::atomic<bool> refusingChanges_{false};
  MHD_Daemon* daemon_ = nullptr;
  int port_ = 0;
  std::mutex sweepMutex_;
  std::condition_variable sweepWake_;
  bool sweepEnd_ = false;
  std::thread sweeper_;
};
