/*
 * Draws a one-line progress bar over itself on a stream and wipes it at the end. Update decides
 * whether a redraw is due, Line builds the text and Draw writes it, padded to cover what was there
 * before. The mutex guards the label and the drawing state, so Update, Relabel and Done may come
 * from different threads. Once Done has run, further updates draw nothing.
 */
#include "base/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace {

using std::chrono::steady_clock;

// Work younger than this shows no bar at all.
constexpr std::chrono::milliseconds kQuietStart{500};
// The bar is redrawn at most this often while its percentage stays the same.
constexpr std::chrono::milliseconds kRedrawEvery{200};
constexpr int kBarCells = 24;

// 125 seconds give "2:05" and 3725 give "1:02:05".
std::string ClockText(int64_t seconds) {
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  }
  return text;
}

}  // namespace

ProgressBar ProgressBar::OnStandardError(std::string label, bool quiet) {
  const bool terminal = !quiet && isatty(fileno(stderr)) == 1;
  return ProgressBar(std::move(label), stderr, terminal, {});
}

// An empty `clock` means the steady clock. start_ calls clock_, so clock_ has to be declared
// before it in the class.
ProgressBar::ProgressBar(std::string label, std::FILE* stream, bool visible, Clock clock)
    : label_(std::move(label)),
      stream_(stream),
      visible_(visible),
      clock_(clock ? std::move(clock) : [] { return steady_clock::now(); }),
      start_(clock_()) {}

ProgressBar::ProgressBar(ProgressBar&& other) noexcept
    : label_(std::move(other.label_)),
      stream_(other.stream_),
      visible_(other.visible_),
      clock_(std::move(other.clock_)),
      start_(other.start_) {
  // The source is left hidden and finished, so its destructor wipes nothing. No lock is taken
  // here, so no other thread may be using the source.
  other.visible_ = false;
  other.finished_ = true;
}

ProgressBar::~ProgressBar() { Done(); }

std::string ProgressBar::Line(const std::string& label, double fraction,
                              steady_clock::duration elapsed) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  // Rounding down keeps 99.9% from showing as 100.
  const int percent = static_cast<int>(std::floor(fraction * 100.0));
  const int filled = static_cast<int>(std::floor(fraction * kBarCells));
  char head[16];
  std::snprintf(head, sizeof head, " %3d%% [", percent);
  std::string line = label + head + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kBarCells - filled), ' ') + "]";
  // Time left assumes a steady pace: a quarter done after 30 seconds gives 30 * 0.75 / 0.25 = 90,
  // shown as "1:30 left". At zero there is no pace yet, and the division would fail.
  if (fraction > 0.0) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    line += " " + ClockText(std::llround(seconds * (1.0 - fraction) / fraction)) + " left";
  }
  return line;
}

void ProgressBar::Update(int64_t done, int64_t total) {
  if (!visible_) return;
  // A total of zero or less counts as complete, which also avoids dividing by zero.
  const double fraction = total <= 0 ? 1.0
                                     : static_cast<double>(std::clamp<int64_t>(done, 0, total)) /
                                           static_cast<double>(total);
  std::lock_guard<std::mutex> lock(mutex_);
  if (finished_) return;
  const steady_clock::time_point now = clock_();
  if (now - start_ <= kQuietStart) return;
  const int percent = static_cast<int>(std::floor(fraction * 100.0));
  // A new percentage is drawn at once; the same one, say 42 again after 150 ms, waits until 200 ms
  // have passed.
  if (percent == lastPercent_ && now - lastDrawn_ < kRedrawEvery) return;
  lastPercent_ = percent;
  lastDrawn_ = now;
  Draw(fraction, now);
}

void ProgressBar::Relabel(std::string label) {
  std::lock_guard<std::mutex> lock(mutex_);
  label_ = std::move(label);
  // No real percentage is -1, so the next Update past the quiet start shows the new label without
  // waiting.
  lastPercent_ = -1;
}

// The caller must hold mutex_, as Update does; locking it again here would deadlock.
void ProgressBar::Draw(double fraction, steady_clock::time_point now) {
  std::string line = Line(label_, fraction, now - start_);
  // Blanks over whatever a longer earlier drawing left behind.
  const std::size_t width = line.size();
  if (width < drawnWidth_) line += std::string(drawnWidth_ - width, ' ');
  drawnWidth_ = std::max(drawnWidth_, width);
  std::fprintf(stream_, "\r%s", line.c_str());
  // The line has no newline, so it might otherwise stay in the stream's buffer.
  std::fflush(stream_);
}

void ProgressBar::Done() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (finished_) return;
  finished_ = true;
  // A width of zero means nothing was drawn, so short work leaves the stream untouched. Otherwise
  // blanks cover the widest line and the cursor returns to the first column.
  if (visible_ && drawnWidth_ > 0) {
    std::fprintf(stream_, "\r%s\r", std::string(drawnWidth_, ' ').c_str());
    std::fflush(stream_);
  }
}
