#pragma once

#include <mutex>
#include <string>
#include <vector>

// Who may use a design server. The address printed in the terminal carries a one-time entry
// key; the page exchanges it, once, for a session secret, which every API request then carries
// in a header of its own. An entry key works for one exchange only, so the address left in the
// browser's history or in a process list opens nothing. Keys and secrets are 128 bits from the
// system's random source, as 32 hexadecimal digits. Safe to call from several threads at once.
class SessionKeys {
 public:
  // A fresh entry key in place of any not used yet; "" when the random source cannot be read.
  [[nodiscard]] std::string NewEntryKey();
  // The secret of a new session when `key` is the entry key waiting to be used (which is then
  // used up); otherwise "".
  [[nodiscard]] std::string Exchange(const std::string& key);
  // True when `secret` belongs to a session that an exchange opened.
  bool Knows(const std::string& secret) const;
  // True while `key` is the entry key waiting to be used.
  bool Waiting(const std::string& key) const;

 private:
  mutable std::mutex mutex_;
  std::string entryKey_;
  std::vector<std::string> secrets_;
};
