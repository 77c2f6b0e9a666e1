#pragma once

// The files that exist only while an output is being written (a temporary, or a target that the
// writer created itself), kept so that they can be removed when the process is ended early.
// Once Install has run, SIGINT, SIGTERM and SIGHUP remove every registered file and end the
// process with exit code 128 + the signal's number, on whichever thread the signal arrives;
// SIGPIPE and SIGXFSZ are ignored, so that a write to a pipe nobody reads or past the file-size
// limit fails like any other write instead of ending the process.
class OutputCleanup {
 public:
  // Sets up the signal handling described above, once per process (later calls do nothing).
  // A signal that was ignored when the program started (under nohup, say) stays ignored.
  static void Install();

  // Removes every registered file and ends the process with `code` at once, without running
  // destructors or flushing streams. Async-signal-safe. Must not be called under a Hold.
  [[noreturn]] static void ExitNow(int code);

  // While a Hold exists, a signal is only noted; when the Hold ends, the process ends as the
  // signal asks. Creating, renaming or removing a registered file happens under a Hold, so that
  // no signal falls between the file operation and its registration. Holds do not nest; a
  // second thread waits for the first to let go.
  class Hold {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    // The signal noted so far under this Hold (0 for none), which the Hold then no longer acts
    // on: the holder ends the process itself, with the code that tells what its work left.
    int TakeSignal();
  };

  // Registers `path`, whose characters must stay unchanged until it is unregistered. Up to 16
  // files are registered at a time; beyond that a file is simply not removed on a signal.
  static void Register(const Hold& hold, const char* path);
  static void Unregister(const Hold& hold, const char* path);
};
