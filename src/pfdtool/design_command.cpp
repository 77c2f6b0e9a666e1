// pfdtool design EFFECT.json|EFFECT.pfd [--port N] [--open]: edits one effect in the browser.
// Starts a local web server for the design page, prints the address to open and serves until
// Ctrl-C; Enter prints a fresh one-time address. A file that does not exist yet starts a new
// effect, which the first save creates.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "design/design_api.h"
#include "design/design_server.h"
#include "design/design_session.h"
#include "pfdtool/commands.h"
#include "pfdtool/forwarding_page.h"
#include "pfdtool/memory_guard.h"
#include "pfdtool/terminal_loop.h"

// POSIX asks programs to declare this themselves. It is passed on to xdg-open, which needs
// variables such as DISPLAY to find the desktop.
extern char** environ;

namespace {

// A plain enum inside a struct keeps the names scoped yet converts to int without a cast, so
// RunDesign can return them directly. The numbers are promised to users in the footer below;
// change both together.
struct DesignExit {
  enum Code : int {
    kStopped = 0,
    kBadEffect = 1,
    kCannotListen = 2,
    kServerFailed = 3,
  };
};

constexpr const char* kDesignFooter =
    "Prints one line, the address to open in a browser (http://127.0.0.1:PORT/#key=...), and\n"
    "serves the design page there until Ctrl-C; each Enter prints a fresh one-time address, for\n"
    "another tab or browser. The page edits the effect with the mouse and shows its streamlines,\n"
    "its table's displacement and a live preview of the table; Ctrl+S saves it to EFFECT in that\n"
    "file's own format (JSON for a name ending in .json, otherwise an effect file). EFFECT is\n"
    "read by its content, JSON or an effect file, whatever its name. A file that does not exist\n"
    "yet starts a new effect. With unsaved changes, the first Ctrl-C only warns; a second within\n"
    "5 s quits without saving. A table that takes over half a second to compile for the page\n"
    "shows a progress bar on standard error when that is a terminal.\n"
    "\n"
    "Security: the server listens on 127.0.0.1 only and answers only requests that name\n"
    "127.0.0.1 or localhost with its port as Host and, when they change something, come from the\n"
    "page itself. The address carries a one-time key that the page exchanges for a session\n"
    "secret, sent in a request header of its own and never in a cookie, so the printed address\n"
    "opens nothing once used. The page keeps that secret in its tab's sessionStorage only, so a\n"
    "reload of the tab keeps working while no other tab, browser or local user holds it.\n"
    "\n"
    "It writes no file but EFFECT and, for --open, a forwarding page readable only by you in a\n"
    "private folder under $XDG_RUNTIME_DIR (or /tmp), removed once the page has opened. --port 0\n"
    "(the default) takes any free port.\n"
    "\n"
    "Exit codes: 0 stopped by Ctrl-C; 1 EFFECT exists but cannot be read or is not a valid\n"
    "effect; 2 the port cannot be listened on, or the command line is wrong (an unknown\n"
    "option, a missing value); 3 the server failed while serving; 18 not enough memory.\n"
    "Errors go to standard error.";

struct DesignOptions {
  std::string effectPath;
  int port = 0;
  bool open = false;
  bool quiet = false;
};

void ReportError(const std::string& message) {
  std::fprintf(stderr, "pfdtool design: %s\n", message.c_str());
}

// Starts xdg-open on `target` without waiting for it; the child runs with no signals blocked.
void OpenInBrowser(const std::string& target) {
  // By the time this runs the calling thread has SIGINT and SIGTERM blocked, and a spawned process
  // inherits that mask. Without the empty mask, the browser helper could not be stopped by either
  // signal.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Sends the child's standard output to /dev/null, since ours carries the address and may be read
  // by a script.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // The argument array needs writable characters, which a string literal does not give.
  std::string program = "xdg-open";
  char* arguments[] = {program.data(), const_cast<char*>(target.c_str()), nullptr};
  pid_t child = 0;
  // posix_spawnp returns an error number and 0 on success; it does not report through errno.
  if (posix_spawnp(&child, "xdg-open", &actions, &attributes, arguments, environ) == 0) {
    // Collects the child when it ends, so that no zombie stays for the hours the server may run.
    // The thread is detached and holds only a copy of the process id, so it depends on nothing in
    // this function.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  } else {
    ReportError("cannot start xdg-open; open the address yourself");
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
}

// Ctrl-C (SIGINT) and SIGTERM, blocked from before the address is printed and in every thread,
// so that only the signal descriptor of the terminal loop receives them.
sigset_t BlockStopSignals() {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads inherit the mask of the thread that starts them, so this has to come before
  // server.Start. A thread left with the signals unblocked would receive Ctrl-C with its default
  // action and end the process without the warning about unsaved changes.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  return stopSignals;
}

// Every held connection takes a descriptor, so the soft limit goes up to the hard one.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  // Capped at 65536: a hard limit of 4096 gives 4096, while one of 1048576 or no limit gives
  // 65536.
  limit.rlim_cur =
      limit.rlim_max == RLIM_INFINITY ? 65536 : std::min<rlim_t>(limit.rlim_max, 65536);
  setrlimit(RLIMIT_NOFILE, &limit);
}

int RunDesign(const DesignOptions& options, const CommandEnvironment& environment) {
  // Refused before anything is started, because saving needs a file name to write back to.
  if (options.effectPath == "-") {
    ReportError("'-' names no file to save to; design edits an effect file or JSON by its name");
    return DesignExit::kBadEffect;
  }
  // A browser may close a connection while an answer is being written. Ignored, SIGPIPE becomes a
  // failed write instead of the end of the process.
  signal(SIGPIPE, SIG_IGN);
  // Lets the server keep running as a background job: reading the terminal then fails instead of
  // stopping the process.
  signal(SIGTTIN, SIG_IGN);
  RaiseDescriptorLimit();
  // The session, the API, the server and later the loop each refer to the ones declared before.
  // Locals are destroyed in reverse order, so this order keeps every reference valid to the end.
  DesignSession session{EffectFile(options.effectPath, environment.tmpdir)};
  if (const Status opened = session.Open(); !opened.ok()) {
    ReportError(options.effectPath + ": " + opened.message());
    return DesignExit::kBadEffect;
  }
  // A large table compiled for the page shows its progress in the terminal that serves it.
  const bool quiet = options.quiet;
  // The bar is made by a callback, so each long compilation can get a fresh one.
  DesignApi api(session, environment.engine, [quiet] {
    return ProgressBar::OnStandardError("pfdtool design: compiling", quiet);
  });
  DesignServer server(api);
  const sigset_t stopSignals = BlockStopSignals();
  // Start returns an empty string on success and otherwise the message to print.
  if (std::string error = server.Start(options.port); !error.empty()) {
    ReportError(error);
    return DesignExit::kCannotListen;
  }
  const std::string address = server.NewAddress();
  if (address.empty()) {
    ReportError("cannot read the system's random source for the entry key");
    return DesignExit::kServerFailed;
  }
  std::printf("%s\n", address.c_str());
  // When standard output is a pipe it is fully buffered, and without the flush a reader would not
  // see the address while the server runs.
  std::fflush(stdout);
  ForwardingPage page;
  // A failure here is reported but does not stop the server, as the printed address works without
  // the forwarding page.
  if (options.open) {
    if (std::string error = page.Write(environment.runtimeDir, address); !error.empty())
      ReportError(error + "; open the address yourself");
    else
      OpenInBrowser(page.path());
  }
  // Removes the forwarding page once its address is no longer waiting to be used, and returns
  // whether there is still a page to remove. Without --open the path is empty, so it does nothing
  // and returns false. The address is copied, while the page and the server are used by reference
  // and outlive the loop.
  TerminalLoop loop(server, session, options.effectPath, [&page, &server, address] {
    if (!page.path().empty() && !server.AddressWaiting(address)) page.Remove();
    return !page.path().empty();
  });
  loop.Run(stopSignals);
  return DesignExit::kStopped;
}

}  // namespace

// The callback runs during parsing, after this function has returned. The shared pointer it holds
// keeps the options alive for CLI11 to fill in; `exitCode` and `environment` are held by reference
// and must outlive the app.
void AddDesignCommand(CLI::App& app, int& exitCode, const CommandEnvironment& environment) {
  auto options = std::make_shared<DesignOptions>();
  CLI::App* command = app.add_subcommand("design", "Design an effect in the browser, live");
  command
      ->add_option("effect", options->effectPath,
                   "Effect to edit (.json or .pfd); created by the first save")
      ->type_name("EFFECT")
      ->required();
  // Checked while parsing, so a port such as 70000 is a command-line mistake and never reaches
  // RunDesign.
  command->add_option("--port", options->port, "Port on 127.0.0.1 (0: any free one)")
      ->check(CLI::Range(0, 65535));
  command->add_flag("--open", options->open, "Open the address with xdg-open");
  command->add_flag("-q,--quiet", options->quiet,
                    "Show no progress bar for the large tables compiled for the page");
  command->footer(kDesignFooter);
  // Runs once the whole subcommand is parsed, so the options already have their final values.
  // RunReportingMemory wraps the run, and its result becomes the exit code.
  command->callback([options, &exitCode, &environment] {
    exitCode = RunReportingMemory("design", [&] { return RunDesign(*options, environment); });
  });
}
