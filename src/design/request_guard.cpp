#include "design/request_guard.h"

#include <algorithm>
#include <cctype>

#include "design/access_token.h"

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool ChangesState(const std::string& method) { return method != "GET" && method != "HEAD"; }

}  // namespace

RequestGuard::RequestGuard(std::string token, int port)
    : token_(std::move(token)), port_(std::to_string(port)) {}

std::string RequestGuard::CookieName() const { return "flowtab_design_" + port_; }

std::string RequestGuard::SetCookieValue() const {
  return CookieName() + "=" + token_ + "; Path=/; HttpOnly; SameSite=Strict";
}

bool RequestGuard::HostAllowed(const std::string& host) const {
  const std::string name = Lower(host);
  return name == "127.0.0.1:" + port_ || name == "localhost:" + port_;
}

std::string RequestGuard::CookieToken(const std::string& cookieHeader) const {
  const std::string wanted = CookieName();
  std::size_t start = 0;
  while (start <= cookieHeader.size()) {
    std::size_t end = cookieHeader.find(';', start);
    if (end == std::string::npos) end = cookieHeader.size();
    const std::string pair = Trim(cookieHeader.substr(start, end - start));
    const std::size_t equals = pair.find('=');
    if (equals != std::string::npos && pair.substr(0, equals) == wanted)
      return pair.substr(equals + 1);
    start = end + 1;
  }
  return "";
}

bool RequestGuard::EntersWithToken(const Request& request) const {
  return request.method == "GET" && request.path == "/" && TokenMatches(request.queryToken, token_);
}

std::string RequestGuard::Refusal(const Request& request) const {
  if (!HostAllowed(request.host))
    return "the Host header must be 127.0.0.1 or localhost with this server's port";
  if (!EntersWithToken(request) && !TokenMatches(CookieToken(request.cookie), token_)) {
    return "open the address that pfdtool design printed; this request carries no valid token";
  }
  if (ChangesState(request.method) && request.origin != "http://" + Lower(request.host)) {
    return "a request that changes something must come from the design page itself";
  }
  return "";
}
