#include "support/design_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

std::string ReadLine(int fd) {
  std::string line;
  char c = 0;
  while (read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

}  // namespace

DesignProcess::DesignProcess(const std::string& effectPath,
                             const std::vector<std::string>& extraArgs) {
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    int nullFd = open("/dev/null", O_RDONLY);
    dup2(nullFd, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    std::vector<std::string> words = {PFDTOOL_BINARY, "design", effectPath};
    words.insert(words.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(PFDTOOL_BINARY, argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  errFd_ = err[0];
  address_ = ReadLine(out[0]);
  close(out[0]);
  const std::string prefix = "http://127.0.0.1:";
  const std::size_t query = address_.find("/?token=");
  if (address_.rfind(prefix, 0) != 0 || query == std::string::npos) {
    address_.clear();
    return;
  }
  port_ = std::atoi(address_.substr(prefix.size(), query - prefix.size()).c_str());
  token_ = address_.substr(query + 8);
}

DesignProcess::~DesignProcess() { Stop(); }

std::multimap<std::string, std::string> DesignProcess::PageHeaders() const {
  const std::string origin = "http://127.0.0.1:" + std::to_string(port_);
  return {{"Cookie", "flowtab_design_" + std::to_string(port_) + "=" + token_}, {"Origin", origin}};
}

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

int DesignProcess::Stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGINT);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  errors_ = ReadAll(errFd_);
  close(errFd_);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
