/*
 * Judges the bar by the exact bytes it puts on a stream held in memory, at times set by hand. The
 * bar reads the fixture's `now` through the lambda that Bar passes in, so a test builds the bar
 * first, then moves `now`, then calls Update and compares what Written returns. The last test
 * needs neither stream nor clock, as it calls the static Line directly.
 */
#include "base/progress_bar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

// A stream in memory and a clock that moves only when told to.
class ProgressBarTest : public testing::Test {
 protected:
  void SetUp() override { stream = open_memstream(&data, &size); }
  void TearDown() override {
    // Closing comes before freeing, since fclose may still write to the buffer and set `data`; the
    // buffer is the caller's to free.
    std::fclose(stream);
    std::free(data);
  }

  ProgressBar Bar(bool visible) {
    return ProgressBar("work", stream, visible, [this] { return now; });
  }
  std::string Written() {
    // open_memstream brings `data` and `size` up to date only on a flush or close.
    std::fflush(stream);
    return std::string(data, size);
  }

  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* stream = nullptr;
  steady_clock::time_point now{};
};

TEST_F(ProgressBarTest, StaysQuietForTheFirstHalfSecond) {
  ProgressBar bar = Bar(true);
  now += milliseconds(500);
  bar.Update(99, 100);
  EXPECT_EQ(Written(), "");
  bar.Done();
  EXPECT_EQ(Written(), "");
}

TEST_F(ProgressBarTest, DrawsInPlaceAndWipesItsLineAtTheEnd) {
  ProgressBar bar = Bar(true);
  now += seconds(1);
  bar.Update(1, 4);
  const std::string first = "\rwork  25% [######                  ] 0:03 left";
  EXPECT_EQ(Written(), first);
  now += seconds(1);
  bar.Update(2, 4);
  const std::string second = "\rwork  50% [############            ] 0:02 left";
  EXPECT_EQ(Written(), first + second);
  bar.Done();
  // The wipe has one space for each character after the leading carriage return, hence the size
  // minus 1.
  EXPECT_EQ(Written(), first + second + "\r" + std::string(second.size() - 1, ' ') + "\r");
  bar.Update(3, 4);  // after Done, nothing
  EXPECT_EQ(Written(), first + second + "\r" + std::string(second.size() - 1, ' ') + "\r");
}

TEST_F(ProgressBarTest, AnInvisibleBarNeverWrites) {
  {
    ProgressBar bar = Bar(false);
    now += seconds(10);
    bar.Update(1, 2);
  }
  EXPECT_EQ(Written(), "");
}

TEST_F(ProgressBarTest, TheSamePercentageIsNotRedrawnAtOnce) {
  ProgressBar bar = Bar(true);
  now += seconds(1);
  bar.Update(100, 1000);
  const std::size_t once = Written().size();
  // 101 of 1000 is still 10 %, while 110 is 11 % and is drawn although the clock stands still.
  bar.Update(101, 1000);
  EXPECT_EQ(Written().size(), once);
  bar.Update(110, 1000);
  EXPECT_GT(Written().size(), once);
}

TEST_F(ProgressBarTest, AShorterLineCoversALongerOne) {
  ProgressBar bar = Bar(true);
  now += seconds(1);
  bar.Relabel("a long label");
  bar.Update(1, 2);
  const std::string longer = Written();
  bar.Relabel("s");
  bar.Update(1, 2);
  const std::string shorter = Written().substr(longer.size());
  EXPECT_EQ(shorter.size(), longer.size());
  EXPECT_EQ(shorter.substr(0, 9), "\rs  50% [");
}

struct LineCase {
  double fraction;
  int elapsedSeconds;
  const char* line;
};

TEST(ProgressBarLine, ShowsPercentBarAndTimeLeft) {
  // Percentages and marks round down: 0.999 gives 99 % and 23 of 24 marks. A quarter done in 1200
  // s leaves 3 * 1200 = 3600 s, shown as 1:00:00. A fraction of 2.0 is drawn as 1.0.
  const LineCase cases[] = {
      {0.0, 5, "w   0% [                        ]"},
      {0.5, 30, "w  50% [############            ] 0:30 left"},
      {0.999, 10, "w  99% [####################### ] 0:00 left"},
      {1.0, 10, "w 100% [########################] 0:00 left"},
      {0.25, 1200, "w  25% [######                  ] 1:00:00 left"},
      {2.0, 1, "w 100% [########################] 0:00 left"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ProgressBar::Line("w", c.fraction, seconds(c.elapsedSeconds)), c.line);
  }
}

}  // namespace
