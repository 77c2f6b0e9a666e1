// pfdtool design EFFECT.json|EFFECT.pfd [--port N] [--open]: edits one effect in the browser.
// Starts a local web server for the design page, prints the address to open and serves until
// Ctrl-C. A file that does not exist yet starts a new effect, which the first save creates.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "design/design_api.h"
#include "design/design_server.h"
#include "design/design_session.h"
#include "pfdtool/commands.h"
#include "pfdtool/memory_guard.h"

extern char** environ;

namespace {

struct DesignExit {
  enum Code : int {
    kStopped = 0,
    kBadEffect = 1,
    kCannotListen = 2,
    kServerFailed = 3,
  };
};

constexpr const char* kDesignFooter =
    "Prints one line, the address to open in a browser (http://127.0.0.1:PORT/?token=...), and\n"
    "serves the design page there until Ctrl-C. The page edits the effect with the mouse and\n"
    "shows its streamlines, its table's displacement and a live preview of the table; Ctrl+S\n"
    "saves it to EFFECT in that file's own format (JSON for a name ending in .json, otherwise an\n"
    "effect file). A file that does not exist yet starts a new effect.\n"
    "\n"
    "The server listens on 127.0.0.1 only and answers only requests that carry the address's\n"
    "random token (kept in a cookie by the page), name 127.0.0.1 or localhost with its port as\n"
    "Host, and, when they change something, come from the page itself; others get 403. It writes\n"
    "no file but EFFECT. --port 0 (the default) takes any free port.\n"
    "\n"
    "Exit codes: 0 stopped by Ctrl-C; 1 EFFECT exists but cannot be read or is not a valid\n"
    "effect; 2 the port cannot be listened on; 3 the server failed while serving; 18 not\n"
    "enough memory. Errors go to standard error.";

struct DesignOptions {
  std::string effectPath;
  int port = 0;
  bool open = false;
};

void ReportError(const std::string& message) {
  std::fprintf(stderr, "pfdtool design: %s\n", message.c_str());
}

// Starts xdg-open on the address without waiting for it; the child runs with no signals blocked.
void OpenInBrowser(const std::string& address) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string program = "xdg-open";
  char* arguments[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "xdg-open", &actions, &attributes, arguments, environ) == 0) {
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  } else {
    ReportError("cannot start xdg-open; open the address yourself");
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
}

// Ctrl-C (SIGINT) and SIGTERM, blocked from before the address is printed and in every thread,
// so that only the wait in ServeUntilStopped receives them.
sigset_t BlockStopSignals() {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  return stopSignals;
}

// Serves on a thread of its own while this one waits for one of `stopSignals`.
int ServeUntilStopped(DesignServer& server, const sigset_t& stopSignals) {
  std::future<bool> served = std::async(std::launch::async, [&server] { return server.Serve(); });
  int received = 0;
  sigwait(&stopSignals, &received);
  // A stop that comes before the server has begun to listen would go unnoticed, so it is
  // repeated until serving has ended.
  do {
    server.Stop();
  } while (served.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready);
  return served.get() ? DesignExit::kStopped : DesignExit::kServerFailed;
}

int RunDesign(const DesignOptions& options) {
  signal(SIGPIPE, SIG_IGN);
  DesignSession session{EffectFile(options.effectPath)};
  if (const Status opened = session.Open(); !opened.ok()) {
    ReportError(options.effectPath + ": " + opened.message());
    return DesignExit::kBadEffect;
  }
  DesignApi api(session);
  DesignServer server(api);
  if (std::string error = server.Bind(options.port); !error.empty()) {
    ReportError(error);
    return DesignExit::kCannotListen;
  }
  const sigset_t stopSignals = BlockStopSignals();
  std::printf("%s\n", server.Address().c_str());
  std::fflush(stdout);
  if (options.open) OpenInBrowser(server.Address());
  return ServeUntilStopped(server, stopSignals);
}

}  // namespace

void AddDesignCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<DesignOptions>();
  CLI::App* command = app.add_subcommand("design", "Design an effect in the browser, live");
  command
      ->add_option("effect", options->effectPath,
                   "Effect to edit (.json or .pfd); created by the first save")
      ->type_name("EFFECT")
      ->required();
  command->add_option("--port", options->port, "Port on 127.0.0.1 (0: any free one)")
      ->check(CLI::Range(0, 65535));
  command->add_flag("--open", options->open, "Open the address with xdg-open");
  command->footer(kDesignFooter);
  command->callback([options, &exitCode] {
    exitCode = RunReportingMemory("design", [&] { return RunDesign(*options); });
  });
}
