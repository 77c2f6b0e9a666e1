#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

// A progress bar for work of seconds, redrawn in place on one terminal line:
// "LABEL  42% [##########              ] 0:03 left". It stays invisible while the work is younger
// than half a second and is never drawn to a stream that is not a terminal (a pipe, a file), so
// scripts see nothing of it. Done() wipes the line again. Updates may come from any thread.
class ProgressBar {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // A bar on standard error when that is a terminal and `quiet` is false; otherwise silent.
  static ProgressBar OnStandardError(std::string label, bool quiet);

  // A bar drawn to `stream` when `visible`, timed by `clock` (tests give their own; without
  // one, the steady clock).
  ProgressBar(std::string label, std::FILE* stream, bool visible, Clock clock);
  ProgressBar(ProgressBar&& other) noexcept;
  ProgressBar& operator=(ProgressBar&&) = delete;
  ~ProgressBar();

  // `done` of `total` units are finished (clamped to 0..total; a total of 0 counts as done).
  void Update(int64_t done, int64_t total);
  // The work goes on under another label; the time since the start still counts.
  void Relabel(std::string label);
  // The work is over: the line is wiped if it was drawn, and later updates draw nothing.
  void Done();

  // The text of one drawing, without the carriage return: label, percentage, bar and the time
  // left (estimated from the time taken so far), which is left out at 0 % done.
  static std::string Line(const std::string& label, double fraction,
                          std::chrono::steady_clock::duration elapsed);

 private:
  void Draw(double fraction, std::chrono::steady_clock::time_point now);

  std::string label_;
  std::FILE* stream_;
  bool visible_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_{};
  int lastPercent_ = -1;
  std::size_t drawnWidth_ = 0;
  bool finished_ = false;
  std::mutex mutex_;
};
