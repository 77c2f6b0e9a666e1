#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>

// Keeps idle and slow clients from holding a design server's connections. A connection that
// has not sent a whole request head within kHeadTime of being opened or of its last answer (an
// idle keep-alive connection, or a client that sends its head a byte at a time) is shut; and
// when more than kWaitingLimit connections wait for a request head, those that have waited
// longest are shut first. A connection with bytes the server has not read yet is left alone:
// the server is busy, not the client slow. Safe to call from several threads at once.
class ConnectionWatch {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kHeadTime = std::chrono::seconds(2);
  static constexpr std::size_t kWaitingLimit = 256;

  // One watched connection; the server keeps the pointer from Opened until Closed.
  struct Entry {
    int socket = -1;
    Clock::time_point since;
    bool inRequest = false;
    bool shut = false;
  };

  // `shut` ends a connection, given its socket (the server: shutdown(2), after which the
  // library closes it and calls Closed); `unread` tells whether a socket holds bytes that have
  // not been read yet.
  ConnectionWatch(std::function<void(int)> shut, std::function<bool(int)> unread);

  Entry* Opened(int socket, Clock::time_point now);
  void Closed(Entry* entry);
  // A request head has arrived on the connection.
  void RequestBegun(Entry* entry);
  // Its answer has been sent; the connection waits for the next head from `now`.
  void RequestEnded(Entry* entry, Clock::time_point now);
  // Shuts the connections that have waited too long, or waited longest when too many wait.
  // Returns how many it shut.
  std::size_t Sweep(Clock::time_point now);
  std::size_t Watched() const;

 private:
  std::function<void(int)> shut_;
  std::function<bool(int)> unread_;
  mutable std::mutex mutex_;
  std::list<Entry> entries_;
};
