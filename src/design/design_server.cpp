#include "design/design_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include "design/access_token.h"
#include "design/design_api.h"
#include "design/page_assets.h"
#include "design/request_guard.h"

namespace {

constexpr const char* kLoopback = "127.0.0.1";

// Only the page's own files may run or style it, and it may talk only to this server; nothing
// may frame it. Blob and data addresses serve the downloads it makes and its drawn pictures.
constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' blob: data:; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

httplib::Headers SecurityHeaders() {
  return {{"Content-Security-Policy", kContentSecurityPolicy},
          {"X-Content-Type-Options", "nosniff"},
          {"X-Frame-Options", "DENY"},
          {"Referrer-Policy", "no-referrer"},
          {"Cache-Control", "no-store"}};
}

void Send(const ApiReply& reply, httplib::Response& response) {
  response.status = reply.status;
  for (const auto& [name, value] : reply.headers) response.set_header(name, value);
  response.set_content(reply.body, reply.contentType.c_str());
}

bool SendAsset(std::string_view name, httplib::Response& response) {
  const PageAsset* asset = FindPageAsset(name);
  if (asset == nullptr) return false;
  response.set_content(std::string(asset->bytes), std::string(asset->contentType).c_str());
  return true;
}

}  // namespace

DesignServer::DesignServer(DesignApi& api)
    : api_(api), http_(std::make_unique<httplib::Server>()) {}

DesignServer::~DesignServer() = default;

std::string DesignServer::Bind(int port) {
  token_ = NewAccessToken();
  if (token_.empty()) return "cannot read the system's random source for the access token";
  http_->set_payload_max_length(kMaxBodyBytes);
  http_->set_read_timeout(kTimeoutSeconds, 0);
  http_->set_write_timeout(kTimeoutSeconds, 0);
  http_->set_keep_alive_timeout(kTimeoutSeconds);
  http_->set_default_headers(SecurityHeaders());
  // An answer goes out as its head and then its body; waiting to send the body until the head
  // is acknowledged (Nagle's rule, against the browser's delayed acknowledgement) would hold
  // every answer on a kept-alive connection back by tens of milliseconds.
  http_->set_tcp_nodelay(true);
  // Address reuse lets a server restart on the port it just had; port sharing, which the
  // library would turn on too, would let a second server take half of this one's requests.
  http_->set_socket_options([](int socket) {
    int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  });
  port_ = port == 0 ? http_->bind_to_any_port(kLoopback)
                    : (http_->bind_to_port(kLoopback, port) ? port : -1);
  if (port_ <= 0)
    return "cannot listen on " + std::string(kLoopback) + " port " + std::to_string(port);
  guard_ = std::make_unique<RequestGuard>(token_, port_);
  AddRoutes();
  return "";
}

std::string DesignServer::Address() const {
  return "http://" + std::string(kLoopback) + ":" + std::to_string(port_) + "/?token=" + token_;
}

bool DesignServer::Serve() { return http_->listen_after_bind(); }

void DesignServer::Stop() { http_->stop(); }

void DesignServer::AddRoutes() {
  using httplib::Request;
  using httplib::Response;
  http_->set_pre_routing_handler([this](const Request& request, Response& response) {
    const RequestGuard::Request seen{request.method,
                                     request.path,
                                     request.get_header_value("Host"),
                                     request.get_header_value("Origin"),
                                     request.get_header_value("Cookie"),
                                     request.get_param_value("token")};
    const std::string refusal = guard_->Refusal(seen);
    if (refusal.empty()) return httplib::Server::HandlerResponse::Unhandled;
    response.status = 403;
    response.set_content(refusal + "\n", "text/plain; charset=utf-8");
    return httplib::Server::HandlerResponse::Handled;
  });
  http_->Get("/", [this](const Request& request, Response& response) {
    const RequestGuard::Request seen{
        request.method, request.path, "", "", "", request.get_param_value("token")};
    if (guard_->EntersWithToken(seen)) {
      // The token moves into the cookie and out of the address bar and the history.
      response.set_header("Set-Cookie", guard_->SetCookieValue());
      response.set_redirect("/", 303);
      return;
    }
    SendAsset("index.html", response);
  });
  http_->Get("/page/(.+)", [](const Request& request, Response& response) {
    if (!SendAsset(request.matches[1].str(), response)) response.status = 404;
  });
  http_->Get("/api/effect",
             [this](const Request&, Response& response) { Send(api_.GetEffect(), response); });
  http_->Put("/api/effect", [this](const Request& request, Response& response) {
    Send(api_.PutEffect(request.body), response);
  });
  http_->Post("/api/trace", [this](const Request& request, Response& response) {
    Send(api_.Trace(request.body), response);
  });
  http_->Post("/api/compile", [this](const Request& request, Response& response) {
    Send(api_.Compile(request.body), response);
  });
  http_->Post("/api/envelope", [this](const Request& request, Response& response) {
    Send(api_.Envelope(request.body), response);
  });
  http_->Get("/api/effect.pfd",
             [this](const Request&, Response& response) { Send(api_.EffectBytes(), response); });
  http_->Post("/api/save", [this](const Request& request, Response& response) {
    Send(api_.Save(request.body), response);
  });
  http_->Get("/api/schema",
             [this](const Request&, Response& response) { Send(api_.Schema(), response); });
  http_->Post("/api/reload",
              [this](const Request&, Response& response) { Send(api_.Reload(), response); });
}
