/*
 * One mutex covers the waiting entry key and the list of open secrets, so NewEntryKey, Exchange
 * and the two queries each see both in a settled state.
 */
#include "design/session_keys.h"

#include "design/access_token.h"

std::string SessionKeys::NewEntryKey() {
  std::string key = NewAccessToken();
  std::lock_guard<std::mutex> lock(mutex_);
  entryKey_ = key;
  return key;
}

std::string SessionKeys::Exchange(const std::string& key) {
  // Match and clear happen under one lock, so two threads bringing the same key cannot both get a
  // secret.
  std::lock_guard<std::mutex> lock(mutex_);
  if (!TokenMatches(key, entryKey_)) return "";
  entryKey_.clear();
  std::string secret = NewAccessToken();
  if (!secret.empty()) secrets_.push_back(secret);
  return secret;
}

bool SessionKeys::Knows(const std::string& secret) const {
  std::lock_guard<std::mutex> lock(mutex_);
  bool known = false;
  // Every secret is compared, so that the time taken says nothing about which one matched.
  for (const std::string& candidate : secrets_) known = TokenMatches(secret, candidate) || known;
  return known;
}

bool SessionKeys::Waiting(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return TokenMatches(key, entryKey_);
}
