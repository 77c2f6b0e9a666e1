#pragma once

#include <string>

// The checks every request to a design server passes before anything else happens. A server
// listens on 127.0.0.1 only; a request is let through when
// - its Host header names 127.0.0.1 or localhost with the server's port (a page on another
//   name that resolves to this machine cannot talk to it: no DNS rebinding),
// - it carries the access token, in the session cookie or, on the entry page only, in the
//   address, and
// - when it can change something (any method but GET and HEAD), its Origin is the page's own.
class RequestGuard {
 public:
  RequestGuard(std::string token, int port);

  // The fields of a request that the checks look at.
  struct Request {
    std::string method;
    std::string path;
    std::string host;
    std::string origin;
    std::string cookie;
    // The "token" parameter of the address, if any.
    std::string queryToken;
  };

  // "" when the request may go on, otherwise why it is refused (answered with 403).
  std::string Refusal(const Request& request) const;
  // True when the request carries the token in its address on the entry page, so that the
  // answer sets the cookie (and sends the browser on to the address without the token).
  bool EntersWithToken(const Request& request) const;

  // The session cookie's name (one per port, since browsers share cookies across ports of a
  // host) and the Set-Cookie value that stores the token in it.
  std::string CookieName() const;
  std::string SetCookieValue() const;

 private:
  bool HostAllowed(const std::string& host) const;
  std::string CookieToken(const std::string& cookieHeader) const;

  std::string token_;
  std::string port_;
};
