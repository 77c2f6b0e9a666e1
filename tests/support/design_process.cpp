/*
 * Starts pfdtool as a child process with its three standard streams on pipes, then talks to it
 * through those pipes, signals and HTTP. The constructor reads the first output line and takes the
 * key and port from it, which the session calls rely on. Running and Stop can both reap the child;
 * pid_ turns -1 once that has happened, so later calls neither wait for nor signal a process that
 * is gone.
 */
#include "support/design_process.h"

#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>
#include <thread>

namespace {

// One line from `fd`, waiting at most `seconds` for each byte; "" on timeout or end.
std::string ReadLine(int fd, int seconds) {
  // Reading single bytes leaves what follows the newline in the pipe for the next call.
  std::string line;
  char c = 0;
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, seconds * 1000) <= 0 || read(fd, &c, 1) != 1) return line;
    if (c == '\n') return line;
    line.push_back(c);
  }
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  // read gives 0 only when no write end is open any more, so Stop calls this after the child has
  // been reaped.
  while ((n = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

constexpr const char* kPrefix = "http://127.0.0.1:";
constexpr std::string_view kKeyMark = "/#key=";

// Needs the prefix at the very start and the mark somewhere after it: the prefix followed by
// "8080/#key=abc" gives "abc".
std::string KeyOf(const std::string& address) {
  const std::size_t mark = address.find(kKeyMark);
  return address.rfind(kPrefix, 0) == 0 && mark != std::string::npos
             ? address.substr(mark + kKeyMark.size())
             : "";
}

}  // namespace

DesignProcess::DesignProcess(const std::string& effectPath,
                             const std::vector<std::string>& extraArgs) {
  int in[2];
  int out[2];
  int err[2];
  // O_CLOEXEC closes these descriptors when the child executes the program, while the copies made
  // by dup2 stay open as streams 0, 1 and 2. Otherwise the child would hold the write end of its
  // own standard input.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    std::vector<std::string> words = {PFDTOOL_BINARY, "design", effectPath};
    words.insert(words.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, which must therefore stay unchanged until
    // execv.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(PFDTOOL_BINARY, argv.data());
    _exit(127);
  }
  // The parent gives up the child's ends; if it kept the write ends, its own reads would never see
  // the end of the output.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  inFd_ = in[1];
  outFd_ = out[0];
  errFd_ = err[0];
  address_ = ReadLine(outFd_, 30);
  key_ = KeyOf(address_);
  if (key_.empty()) {
    address_.clear();
    return;
  }
  const std::size_t mark = address_.find(kKeyMark);
  // The second argument is a count, so the piece may run past the mark; atoi stops at the slash,
  // and "8080/#key=abc" gives 8080.
  port_ = std::atoi(address_.substr(std::string(kPrefix).size(), mark).c_str());
}

DesignProcess::~DesignProcess() { Stop(); }

std::string DesignProcess::OpenSession(const std::string& key) {
  httplib::Client client("127.0.0.1", port_);
  const nlohmann::json body = {{"key", key.empty() ? key_ : key}};
  httplib::Result result =
      client.Post("/api/session", {{"Origin", "http://127.0.0.1:" + std::to_string(port_)}},
                  body.dump(), "application/json");
  if (!result || result->status != 200) return "";
  const std::string secret = nlohmann::json::parse(result->body).value("secret", "");
  if (secret_.empty()) secret_ = secret;
  return secret;
}

std::multimap<std::string, std::string> DesignProcess::PageHeaders() const {
  return {{"X-Flowtab-Session", secret_}, {"Origin", "http://127.0.0.1:" + std::to_string(port_)}};
}

std::string DesignProcess::PressEnter() {
  if (write(inFd_, "\n", 1) != 1) return "";
  return KeyOf(ReadLine(outFd_, 5));
}

void DesignProcess::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

std::string DesignProcess::NextErrorLine(int seconds) { return ReadLine(errFd_, seconds); }

long DesignProcess::ResidentKib() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kib = -1;
      status >> kib;
      return kib;
    }
  }
  return -1;
}

bool DesignProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // waitpid gives 0 while the child runs. Once it gives the pid, the child is reaped and its
  // status can't be asked for again, so the exit code is kept here.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  pid_ = -1;
  return false;
}

int DesignProcess::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGINT);
    // With unsaved changes the first Ctrl-C only warns; the second, within 5 s, quits.
    for (int wait = 0; wait < 50 && Running(); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Fifty waits of 20 ms give the first signal about one second, which leaves the second one
    // well within the 5 s.
    if (pid_ > 0) {
      kill(pid_, SIGINT);
      int status = 0;
      waitpid(pid_, &status, 0);
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      pid_ = -1;
    }
  }
  if (errFd_ >= 0) {
    errors_ += ReadAll(errFd_);
    close(errFd_);
    close(outFd_);
    close(inFd_);
    errFd_ = outFd_ = inFd_ = -1;
  }
  return exitCode_;
}
