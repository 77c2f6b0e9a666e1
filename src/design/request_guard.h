#pragma once

#include <string>

class SessionKeys;

// The checks every request to a design server passes before anything else happens. A server
// listens on 127.0.0.1 only; a request is let through when
// - its Host header names 127.0.0.1 or localhost with the server's port (a page on another
//   name that resolves to this machine cannot talk to it: no DNS rebinding),
// - on an API route other than the key exchange, it carries a session secret in the
//   kSessionHeader header (never a cookie: browsers send cookies to every port of a host), and
// - when it can change something (any method but GET and HEAD), its Origin is the page's own.
// The page's own files need no secret: they hold nothing private.
class RequestGuard {
 public:
  static constexpr const char* kSessionHeader = "X-Flowtab-Session";
  // The route where the page exchanges the address's entry key for a session secret.
  static constexpr const char* kExchangePath = "/api/session";

  RequestGuard(const SessionKeys& keys, int port);

  // The fields of a request that the checks look at.
  struct Request {
    std::string method;
    std::string path;
    std::string host;
    std::string origin;
    // The kSessionHeader header, if any.
    std::string session;
  };

  // "" when the request may go on, otherwise why it is refused (answered with 403).
  std::string Refusal(const Request& request) const;

 private:
  bool HostAllowed(const std::string& host) const;

  const SessionKeys& keys_;
  std::string port_;
};
