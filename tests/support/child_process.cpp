/*
 * Runs a program in a forked child whose output goes to temporary files, which the parent can read
 * by name at any time. The constructor prepares arguments, environment and descriptors, forks, and
 * the child then sets up its process state and calls execve. Ended, Wait and the destructor share
 * ended_ and status_, so that the child is reaped only once. The capture files live until the
 * object is destroyed.
 */
#include "support/child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "base/whole_file.h"

namespace {

// mkstemp replaces the X's in `name` in place and creates the file. The descriptor is closed at
// once because only the name is needed; Prepare opens the file again.
std::string MakeCaptureFile(const char* kind) {
  std::string name = std::string("/tmp/flowtab-") + kind + "-XXXXXX";
  int fd = mkstemp(name.data());
  if (fd < 0) throw std::runtime_error("cannot capture program output");
  close(fd);
  return name;
}

std::string Slurp(const std::string& path) {
  std::string content;
  static_cast<void>(ReadWholeFile(path, content));  // empty when it cannot be read
  return content;
}

// Everything the child needs, made before the fork: a forked copy of a threaded test program
// may only make async-signal-safe calls.
struct Launch {
  std::vector<std::string> words;
  std::vector<std::string> environment;
  std::vector<char*> argv;
  std::vector<char*> envp;
  int in = -1;
  int out = -1;
  int err = -1;
};

void PrepareEnvironment(const ChildOptions& options, Launch& launch) {
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    bool replaced = false;
    // Comparing with the `=` included keeps an override of PATH from removing a variable such as
    // PATH_EXTRA.
    for (const auto& [name, value] : options.environment)
      replaced = replaced || text.rfind(name + "=", 0) == 0;
    if (!replaced) launch.environment.push_back(text);
  }
  for (const auto& [name, value] : options.environment)
    launch.environment.push_back(name + "=" + value);
  // Pointers are taken only once the vector is complete, as a later push_back could move the
  // strings and leave them dangling.
  for (std::string& text : launch.environment) launch.envp.push_back(text.data());
  launch.envp.push_back(nullptr);
}

void Prepare(const std::string& program, const std::vector<std::string>& args,
             const ChildOptions& options, const std::string& outName, const std::string& errName,
             Launch& launch) {
  launch.words.push_back(program);
  launch.words.insert(launch.words.end(), args.begin(), args.end());
  for (std::string& word : launch.words) launch.argv.push_back(word.data());
  launch.argv.push_back(nullptr);
  PrepareEnvironment(options, launch);
  // Opened in the parent, so a relative input path refers to the parent's folder, not to
  // options.cwd. O_CLOEXEC closes these descriptors at execve, while the copies made by dup2 stay
  // open.
  launch.in = open(options.input.c_str(), O_RDONLY | O_CLOEXEC);
  launch.out = open(outName.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  launch.err = open(errName.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (launch.in < 0 || launch.out < 0 || launch.err < 0)
    throw std::runtime_error("cannot set up " + program);
}

// In the forked child: the signals, files, folder and limits the program starts with.
[[noreturn]] void StartProgram(const Launch& launch, const ChildOptions& options) {
  // Ignored signals and the signal mask survive execve, so both are reset here. Calls for signals
  // that cannot be changed, such as SIGKILL, fail harmlessly.
  for (int signo = 1; signo < NSIG; ++signo) signal(signo, SIG_DFL);
  for (int signo : options.ignoredSignals) signal(signo, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (dup2(launch.in, 0) < 0 || dup2(launch.out, 1) < 0 || dup2(launch.err, 2) < 0) _exit(127);
  if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(127);
  for (const auto& [resource, value] : options.limits) {
    struct rlimit limit = {value, value};
    if (setrlimit(resource, &limit) != 0) _exit(127);
  }
  // execve does not search PATH, and a relative program path is resolved after the chdir above.
  execve(launch.argv[0], launch.argv.data(), launch.envp.data());
  // _exit skips the exit handlers and stdio buffers copied from the parent. A failed setup
  // therefore reaches the parent as exit code 127.
  _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const ChildOptions& options)
    : outName_(MakeCaptureFile("out")), errName_(MakeCaptureFile("err")) {
  Launch launch;
  Prepare(program, args, options, outName_, errName_, launch);
  pid_ = fork();
  if (pid_ == 0) StartProgram(launch, options);
  // Only the parent gets here, since StartProgram does not return. Closing before the check below
  // releases the descriptors even when fork fails.
  close(launch.in);
  close(launch.out);
  close(launch.err);
  if (pid_ < 0) throw std::runtime_error("cannot start " + program);
}

ChildProcess::~ChildProcess() {
  // Once the child is reaped its pid may be reused, so the kill is limited to a child not yet
  // known to have ended. waitpid then keeps it from remaining a zombie.
  if (!ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  unlink(outName_.c_str());
  unlink(errName_.c_str());
}

void ChildProcess::Signal(int signo) const { kill(pid_, signo); }

std::string ChildProcess::OutputSoFar() const { return Slurp(outName_); }

bool ChildProcess::Ended() {
  // With WNOHANG, waitpid returns 0 while the child runs. When it returns the pid, status_ holds
  // the result for a later Wait.
  if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return ended_;
}

bool ChildProcess::WaitUntil(const std::function<bool()>& condition) {
  for (;;) {
    if (condition()) return true;
    // The condition is tried once more because the child may have met it between the first check
    // and its end.
    if (Ended()) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

ProgramRun ChildProcess::Wait() {
  // Skipped if polling already reaped the child, so Wait also works after WaitUntil and can be
  // repeated.
  if (!ended_) {
    waitpid(pid_, &status_, 0);
    ended_ = true;
  }
  ProgramRun run;
  if (WIFEXITED(status_)) run.exitCode = WEXITSTATUS(status_);
  signal_ = WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
  // Read after the child has ended, so all that it wrote itself is included.
  run.out = Slurp(outName_);
  run.err = Slurp(errName_);
  return run;
}

// Names come in the order readdir gives them, unsorted. A folder that cannot be opened yields an
// empty list.
std::vector<std::string> HiddenEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != ".." && name.front() == '.') names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}
