/*
 * Keeps one entry for each open connection and shuts those that wait too long for a request.
 * RequestBegun and RequestEnded switch an entry between busy and waiting, and Sweep judges the
 * waiting ones by their start time. One mutex guards the list and its entries. Both callbacks run
 * with it held, so they must not call back into the watch.
 */
#include "design/connection_watch.h"

#include <algorithm>
#include <vector>

ConnectionWatch::ConnectionWatch(std::function<void(int)> shut, std::function<bool(int)> unread)
    : shut_(std::move(shut)), unread_(std::move(unread)) {}

ConnectionWatch::Entry* ConnectionWatch::Opened(int socket, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(Entry{socket, now, false, false});
  // List nodes do not move, so this pointer stays valid while other entries come and go.
  return &entries_.back();
}

void ConnectionWatch::Closed(Entry* entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.remove_if([entry](const Entry& candidate) { return &candidate == entry; });
}

void ConnectionWatch::RequestBegun(Entry* entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  entry->inRequest = true;
}

void ConnectionWatch::RequestEnded(Entry* entry, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mutex_);
  entry->inRequest = false;
  entry->since = now;
}

std::size_t ConnectionWatch::Sweep(Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Entry*> waiting;
  for (Entry& entry : entries_) {
    if (!entry.inRequest && !entry.shut && !unread_(entry.socket)) waiting.push_back(&entry);
  }
  std::sort(waiting.begin(), waiting.end(),
            [](const Entry* a, const Entry* b) { return a->since < b->since; });
  std::size_t count = 0;
  for (std::size_t i = 0; i < waiting.size(); ++i) {
    Entry* entry = waiting[i];
    // With 259 waiting, i = 0, 1 and 2 are over the limit of 256; at i = 3 exactly 256 remain.
    const bool overLimit = waiting.size() - i > kWaitingLimit;
    // The rest are sorted as younger, so none of them can be due either.
    if (!overLimit && now - entry->since < kHeadTime) break;
    // Shut under the lock: the library calls Closed before it closes the socket, so the
    // number cannot belong to another connection yet.
    shut_(entry->socket);
    entry->shut = true;
    ++count;
  }
  return count;
}

std::size_t ConnectionWatch::Watched() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}
