/*
 * Serves the design page and its JSON API on the loopback through libmicrohttpd, whose C callbacks
 * forward to a DesignServer. Opening a connection makes a ConnectionWatch entry kept in the
 * library's socket context. Handle then runs several times per request: it checks the head with
 * the guard, gathers the body, and passes the whole to Answer and Dispatch, which pick an asset,
 * the key exchange or an API route. Completed frees the request's Exchange. Server threads share
 * the watch with a sweeper thread. Start binds the port before it builds the guard, and starts the
 * daemon after both; Stop ends the sweeper before the daemon.
 */
#include "design/design_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "design/page_assets.h"
#include "design/request_fields.h"

namespace {

constexpr const char* kLoopback = "127.0.0.1";
// The key sits behind the # because browsers keep that part of an address to themselves: it
// reaches the server in the body of the key exchange. NewAddress writes this mark and
// AddressWaiting looks for it, so they must agree.
constexpr std::string_view kKeyMark = "/#key=";
// Each thread serves its share of the connections, one request at a time, so a long compile on
// one holds up only the requests that came in on its connections.
constexpr unsigned kThreads = 8;
// Connections the kernel may hold for accepting; the system can cap this lower.
constexpr int kBacklog = 1024;

// Only the page's own files may run or style it, and it may talk only to this server; nothing
// may frame it. Blob and data addresses serve the downloads it makes and its drawn pictures.
constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' blob: data:; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// Queue adds these to whatever it sends, refusals and assets included, so a new route needs no
// header code of its own.
constexpr std::pair<const char*, const char*> kSecurityHeaders[] = {
    {"Content-Security-Policy", kContentSecurityPolicy},
    {"X-Content-Type-Options", "nosniff"},
    {"X-Frame-Options", "DENY"},
    {"Referrer-Policy", "no-referrer"},
    {"Cache-Control", "no-store"}};

// One route of the API: whether it changes the effect or its file (refused once the server
// stops), and what answers it.
struct Route {
  const char* method;
  const char* path;
  bool changes;
  // Receives the whole request body; routes that take none ignore it.
  std::function<ApiReply(DesignApi&, const std::string&)> answer;
};

// Built by the first call, which the language makes safe between threads, and then read without a
// lock by the server's threads.
const std::vector<Route>& ApiRoutes() {
  static const std::vector<Route> routes = {
      {"GET", "/api/effect", false,
       [](DesignApi& api, const std::string&) { return api.GetEffect(); }},
      {"GET", "/api/effect.pfd", false,
       [](DesignApi& api, const std::string&) { return api.EffectBytes(); }},
      {"PUT", "/api/effect", true,
       [](DesignApi& api, const std::string& body) { return api.PutEffect(body); }},
      {"POST", "/api/trace", false,
       [](DesignApi& api, const std::string& body) { return api.Trace(body); }},
      {"POST", "/api/compile", false,
       [](DesignApi& api, const std::string& body) { return api.Compile(body); }},
      {"POST", "/api/envelope", false,
       [](DesignApi& api, const std::string& body) { return api.Envelope(body); }},
      {"POST", "/api/save", true,
       [](DesignApi& api, const std::string& body) { return api.Save(body); }},
      {"POST", "/api/reload", true,
       [](DesignApi& api, const std::string&) { return api.Reload(); }},
      {"GET", "/api/schema", false,
       [](DesignApi& api, const std::string&) { return api.Schema(); }},
      {"GET", "/api/kinds", false, [](DesignApi& api, const std::string&) { return api.Kinds(); }},
      {"GET", "/api/palettes", false,
       [](DesignApi& api, const std::string&) { return api.Palettes(); }},
  };
  return routes;
}

ApiReply AssetReply(std::string_view name) {
  const PageAsset* asset = FindPageAsset(name);
  if (asset == nullptr) return RefusalReply(404, "there is nothing at this address");
  return ApiReply{200, std::string(asset->contentType), std::string(asset->bytes), {}};
}

// A socket listening on 127.0.0.1:`port`, or -1; `bound` becomes the port it got. Address
// reuse lets a server restart on the port it just had; port sharing is left off, since it would
// let a second server take half of this one's connections.
int ListenOnLoopback(int port, int& bound) {
  // Close-on-exec keeps a program started by this process from inheriting the socket and holding
  // the port after the server ends.
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return -1;
  int on = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, kLoopback, &address.sin_addr);
  socklen_t length = sizeof address;
  // With port 0 the kernel picks the port during bind, so getsockname has to come afterwards to
  // learn which one it was.
  if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(socket, kBacklog) != 0 ||
      getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(socket);
    return -1;
  }
  bound = ntohs(address.sin_port);
  return socket;
}

// As many connections as the process may open sockets for, less a margin for files and pipes.
unsigned ConnectionLimit() {
  // A limit of 1024 gives 960 connections, 128 gives 64, and a very large or unlimited one stops
  // at 16384. The minimum is taken before the cast, so a huge limit cannot wrap in an unsigned.
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < 128) return 64;
  return static_cast<unsigned>(std::min<rlim_t>(limit.rlim_cur - 64, 16384));
}

// A missing header and an empty one both come back as "".
std::string Header(MHD_Connection* connection, const char* name) {
  const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
  return value == nullptr ? "" : value;
}

// The Content-Length of the request, 0 when it has none (the library refuses one it cannot read).
std::size_t DeclaredLength(MHD_Connection* connection) {
  const std::string text = Header(connection, "Content-Length");
  std::size_t length = 0;
  // On overflow from_chars leaves `length` at 0, which would make an enormous body look like none;
  // SIZE_MAX keeps it above the bound in Handle.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  return error == std::errc::result_out_of_range ? SIZE_MAX : length;
}

// Reads back the pointer that ConnectionChanged stored when the connection opened; null when the
// connection is not watched.
ConnectionWatch::Entry* WatchEntry(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info == nullptr ? nullptr : static_cast<ConnectionWatch::Entry*>(info->socket_context);
}

bool Queue(MHD_Connection* connection, const ApiReply& reply) {
  // The library sends after this function has returned, when the reply may be gone, so it must
  // take its own copy of the body. The cast serves the C signature.
  MHD_Response* response = MHD_create_response_from_buffer(
      reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
  if (response == nullptr) return false;
  for (const auto& [name, value] : kSecurityHeaders) MHD_add_response_header(response, name, value);
  MHD_add_response_header(response, "Content-Type", reply.contentType.c_str());
  for (const auto& [name, value] : reply.headers)
    MHD_add_response_header(response, name.c_str(), value.c_str());
  const MHD_Result queued =
      MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
  // Drops this function's reference; a queued response is kept by the library until it has been
  // sent.
  MHD_destroy_response(response);
  return queued == MHD_YES;
}

// MHD_NO makes the library close the connection without an answer.
MHD_Result OnRequest(void* server, MHD_Connection* connection, const char* url, const char* method,
                     const char*, const char* uploadData, std::size_t* uploadSize,
                     void** requestState) {
  return static_cast<DesignServer*>(server)->Handle(connection, url, method, uploadData, uploadSize,
                                                    requestState) != 0
             ? MHD_YES
             : MHD_NO;
}

// Runs also for requests that were cut off, so the Exchange is freed on those paths too.
void OnCompleted(void* server, MHD_Connection*, void** requestState, MHD_RequestTerminationCode) {
  static_cast<DesignServer*>(server)->Completed(requestState);
}

void OnConnection(void* server, MHD_Connection* connection, void** socketState,
                  MHD_ConnectionNotificationCode code) {
  static_cast<DesignServer*>(server)->ConnectionChanged(connection, socketState,
                                                        code == MHD_CONNECTION_NOTIFY_STARTED);
}

}  // namespace

// What one request has brought so far.
struct DesignServer::Exchange {
  std::string body;
  // Counts dropped bytes as well, which body.size() cannot tell once an oversize body has been
  // cleared.
  std::size_t taken = 0;  // the bytes of body read so far
  bool tooLarge = false;
  ConnectionWatch::Entry* entry = nullptr;
};

// The watch gets two ways to act on a socket: shut it down, and ask whether it has input waiting.
// Shutting down leaves the descriptor open, since closing it is the library's job; closed here,
// its number could be reused while the library still held it.
DesignServer::DesignServer(DesignApi& api)
    : api_(api),
      watch_([](int socket) { shutdown(socket, SHUT_RDWR); },
             [](int socket) {
               // FIONREAD gives the bytes received but not yet read; a failing call counts as
               // none.
               int unread = 0;
               return ioctl(socket, FIONREAD, &unread) == 0 && unread > 0;
             }) {}

DesignServer::~DesignServer() { Stop(); }

// The first key is made before anything is opened, so a failing random source leaves nothing to
// undo.
std::string DesignServer::Start(int port) {
  if (keys_.NewEntryKey().empty())
    return "cannot read the system's random source for the entry key";
  const int socket = ListenOnLoopback(port, port_);
  if (socket < 0)
    return "cannot listen on " + std::string(kLoopback) + " port " + std::to_string(port);
  // Handle uses guard_ from the first request on, so it must exist before the daemon starts, and
  // it needs the real port, known only after binding.
  guard_ = std::make_unique<RequestGuard>(keys_, port_);
  // The options are variadic: nothing converts them, so each value must have the exact type the
  // library reads and MHD_OPTION_END must close the list. The port argument of 0 is unused because
  // a listening socket is given.
  daemon_ = MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD, 0, nullptr, nullptr, &OnRequest, this,
                             MHD_OPTION_LISTEN_SOCKET, socket, MHD_OPTION_THREAD_POOL_SIZE,
                             kThreads, MHD_OPTION_CONNECTION_LIMIT, ConnectionLimit(),
                             MHD_OPTION_CONNECTION_TIMEOUT, kSilenceSeconds,
                             MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted, this,
                             MHD_OPTION_NOTIFY_CONNECTION, &OnConnection, this, MHD_OPTION_END);
  if (daemon_ == nullptr) {
    close(socket);
    return "cannot start serving on " + std::string(kLoopback) + " port " + std::to_string(port_);
  }
  // Started last, so the failing returns above leave no thread to join.
  sweeper_ = std::thread([this] { Sweep(); });
  return "";
}

std::string DesignServer::NewAddress() {
  const std::string key = keys_.NewEntryKey();
  if (key.empty()) return "";
  return "http://" + std::string(kLoopback) + ":" + std::to_string(port_) + std::string(kKeyMark) +
         key;
}

bool DesignServer::AddressWaiting(const std::string& address) const {
  const std::size_t mark = address.find(kKeyMark);
  // An address without the mark counts as not waiting.
  return mark != std::string::npos && keys_.Waiting(address.substr(mark + kKeyMark.size()));
}

// Nothing resets this. Dispatch reads it as it picks the route, so a change already past that
// check still goes through.
void DesignServer::RefuseChanges() { refusingChanges_ = true; }

// May be called again, as the destructor does after an explicit Stop: the thread is then no longer
// joinable and the daemon is null.
void DesignServer::Stop() {
  if (sweeper_.joinable()) {
    {
      // The sweeper reads this plain bool under the same mutex.
      std::lock_guard<std::mutex> lock(sweepMutex_);
      sweepEnd_ = true;
    }
    sweepWake_.notify_all();
    sweeper_.join();
  }
  // Returns once the library's threads have ended, so no callback can reach this object's members
  // afterwards.
  if (daemon_ != nullptr) MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
}

void DesignServer::Sweep() {
  std::unique_lock<std::mutex> lock(sweepMutex_);
  // A timeout returns false and leads to a sweep, about ten a second; sweepEnd_ ends the loop. The
  // mutex is held during a sweep, so Stop waits for the current one.
  while (!sweepWake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return sweepEnd_; }))
    watch_.Sweep(ConnectionWatch::Clock::now());
}

void DesignServer::ConnectionChanged(MHD_Connection* connection, void** socketState, bool opened) {
  if (opened) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    // Without a descriptor the connection is served but not watched; Handle and Completed allow
    // for the null entry.
    if (info != nullptr)
      *socketState = watch_.Opened(info->connect_fd, ConnectionWatch::Clock::now());
  } else if (*socketState != nullptr) {
    watch_.Closed(static_cast<ConnectionWatch::Entry*>(*socketState));
    *socketState = nullptr;
  }
}

void DesignServer::Completed(void** requestState) {
  // Takes back the ownership that Handle gave to the request state; null when Handle never ran.
  std::unique_ptr<Exchange> exchange(static_cast<Exchange*>(*requestState));
  *requestState = nullptr;
  if (exchange && exchange->entry != nullptr)
    watch_.RequestEnded(exchange->entry, ConnectionWatch::Clock::now());
}

// The library calls this once with the head, then with each piece of the body, and finally with
// *uploadSize at 0. Returning 0 closes the connection.
int DesignServer::Handle(MHD_Connection* connection, const char* url, const char* method,
                         const char* uploadData, std::size_t* uploadSize, void** requestState) {
  auto* exchange = static_cast<Exchange*>(*requestState);
  if (exchange == nullptr) {
    // The head has arrived: check it before taking any body.
    exchange = new Exchange;
    *requestState = exchange;
    exchange->entry = WatchEntry(connection);
    // Done before the guard decides, so that refused requests are paired with RequestEnded in
    // Completed too.
    if (exchange->entry != nullptr) watch_.RequestBegun(exchange->entry);
    // The library splits the query off the address, so `url` is the bare path and a secret placed
    // in the query is not seen here.
    const RequestGuard::Request seen{method, url, Header(connection, "Host"),
                                     Header(connection, "Origin"),
                                     Header(connection, RequestGuard::kSessionHeader)};
    if (std::string refusal = guard_->Refusal(seen); !refusal.empty())
      return Queue(connection, RefusalReply(403, refusal));
    // A body too large is still read, so that the client (which sends it before it reads the
    // answer) gets its 413, up to a bound past which the connection is simply closed.
    return DeclaredLength(connection) > kMaxBodyBytes * 4 ? 0 : 1;
  }
  if (*uploadSize > 0) {
    // The limit is 4 MiB, inclusive. Clearing the body frees what was gathered, since the request
    // can now only end in a 413.
    if (exchange->body.size() + *uploadSize > kMaxBodyBytes) {
      exchange->tooLarge = true;
      exchange->body.clear();
    }
    // The flag matters after the clearing: the next small piece would pass the size test against
    // an empty body.
    if (!exchange->tooLarge) exchange->body.append(uploadData, *uploadSize);
    exchange->taken += *uploadSize;
    *uploadSize = 0;
    // Setting the size to 0 above tells the library that the piece was consumed. This 16 MiB bound
    // also covers chunked bodies, which declare no length and so pass the check on the head.
    return exchange->taken > kMaxBodyBytes * 4 ? 0 : 1;
  }
  if (exchange->tooLarge)
    return Queue(connection, RefusalReply(413, "the request body is too large"));
  return Queue(connection, Answer(method, url, exchange->body));
}

// No exception may travel into the C library that called Handle, so whatever is thrown becomes a
// 500 here.
ApiReply DesignServer::Answer(const std::string& method, const std::string& path,
                              const std::string& body) {
  try {
    return Dispatch(method, path, body);
  } catch (...) {
    return RefusalReply(500, "the server could not answer this request");
  }
}

ApiReply DesignServer::Dispatch(const std::string& method, const std::string& path,
                                const std::string& body) {
  // HEAD is answered like GET; the library leaves the body out when it sends.
  const bool reads = method == "GET" || method == "HEAD";
  if (reads && path == "/") return AssetReply("index.html");
  // Drops "/page/", so "/page/js/main.js" looks up "js/main.js".
  if (reads && path.rfind("/page/", 0) == 0) return AssetReply(path.substr(6));
  if (method == "POST" && path == RequestGuard::kExchangePath) return ExchangeKey(body);
  for (const Route& route : ApiRoutes()) {
    // The leading 'G' marks a GET route, which HEAD may use too. A known path with the wrong
    // method matches nothing and ends in the 404 below.
    if (path != route.path || !(method == route.method || (reads && route.method[0] == 'G')))
      continue;
    if (route.changes && refusingChanges_)
      return RefusalReply(503, "pfdtool design is stopping; this change was not made");
    return route.answer(api_, body);
  }
  return RefusalReply(404, "there is nothing at this address");
}

ApiReply DesignServer::ExchangeKey(const std::string& body) {
  std::string key;
  // A malformed body returns before Exchange is called, so it does not use up the key.
  try {
    RequestFields fields(body);
    fields.Text("key", key);
    fields.Finish();
  } catch (const RequestError& error) {
    return RefusalReply(400, error.what(), error.key());
  }
  const std::string secret = keys_.Exchange(key);
  if (secret.empty()) {
    return RefusalReply(403,
                        "this address has been used already: press Enter in the terminal where "
                        "pfdtool design runs for a fresh one");
  }
  return ApiReply{200, kJsonType, EffectJson{{"secret", secret}}.dump(), {}};
}
