/*
 * Decides from a request's method, path and headers whether it may go on, returning the first
 * reason against it. Host is checked first, then the session on API routes, then the Origin of a
 * changing request.
 */
#include "design/request_guard.h"

#include <algorithm>
#include <cctype>

#include "design/session_keys.h"

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool ChangesState(const std::string& method) { return method != "GET" && method != "HEAD"; }

bool NeedsSession(const std::string& path) {
  // The exchange path is matched exactly, so a longer path under it needs a session.
  return path.rfind("/api/", 0) == 0 && path != RequestGuard::kExchangePath;
}

}  // namespace

// Keeps a reference to the keys, which must outlive the guard.
RequestGuard::RequestGuard(const SessionKeys& keys, int port)
    : keys_(keys), port_(std::to_string(port)) {}

bool RequestGuard::HostAllowed(const std::string& host) const {
  const std::string name = Lower(host);
  return name == "127.0.0.1:" + port_ || name == "localhost:" + port_;
}

std::string RequestGuard::Refusal(const Request& request) const {
  if (!HostAllowed(request.host))
    return "the Host header must be 127.0.0.1 or localhost with this server's port";
  if (NeedsSession(request.path) && !keys_.Knows(request.session)) {
    return "this page has no session with the server: press Enter in the terminal where "
           "pfdtool design runs and open the address it prints";
  }
  if (ChangesState(request.method) && request.origin != "http://" + Lower(request.host)) {
    return "a request that changes something must come from the design page itself";
  }
  return "";
}
