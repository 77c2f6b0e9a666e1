#include "design/connection_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Clock = ConnectionWatch::Clock;

class ConnectionWatchTest : public ::testing::Test {
 protected:
  std::vector<int> shut_;
  std::vector<int> unread_;
  ConnectionWatch watch_{[this](int socket) { shut_.push_back(socket); },
                         [this](int socket) {
                           return std::find(unread_.begin(), unread_.end(), socket) !=
                                  unread_.end();
                         }};
  Clock::time_point start_ = Clock::now();
};

TEST_F(ConnectionWatchTest, ShutsAConnectionWithoutAWholeHeadOnceItsTimeIsUp) {
  ConnectionWatch::Entry* slow = watch_.Opened(10, start_);
  ConnectionWatch::Entry* busy = watch_.Opened(11, start_);
  watch_.RequestBegun(busy);
  EXPECT_EQ(watch_.Sweep(start_ + ConnectionWatch::kHeadTime / 2), 0u);
  EXPECT_EQ(watch_.Sweep(start_ + ConnectionWatch::kHeadTime), 1u);
  EXPECT_EQ(shut_, std::vector<int>{10});
  // A connection is shut once; a request under way is never shut by the watch.
  EXPECT_EQ(watch_.Sweep(start_ + 10 * ConnectionWatch::kHeadTime), 0u);
  watch_.Closed(slow);
  EXPECT_EQ(watch_.Watched(), 1u);
}

TEST_F(ConnectionWatchTest, AnAnswerStartsTheWaitForTheNextHeadAfresh) {
  ConnectionWatch::Entry* kept = watch_.Opened(7, start_);
  watch_.RequestBegun(kept);
  const Clock::time_point answered = start_ + 3 * ConnectionWatch::kHeadTime;
  watch_.RequestEnded(kept, answered);
  EXPECT_EQ(watch_.Sweep(answered + ConnectionWatch::kHeadTime / 2), 0u);
  EXPECT_EQ(watch_.Sweep(answered + ConnectionWatch::kHeadTime), 1u);
  EXPECT_EQ(shut_, std::vector<int>{7});
}

TEST_F(ConnectionWatchTest, AConnectionWithBytesNotReadYetIsLeftAlone) {
  // Its head is in the socket, and the server, busy with another request, has not read it.
  watch_.Opened(5, start_);
  watch_.Opened(6, start_);
  unread_ = {5};
  EXPECT_EQ(watch_.Sweep(start_ + 2 * ConnectionWatch::kHeadTime), 1u);
  EXPECT_EQ(shut_, std::vector<int>{6});
  unread_.clear();
  EXPECT_EQ(watch_.Sweep(start_ + 2 * ConnectionWatch::kHeadTime), 1u);
  EXPECT_EQ(shut_, (std::vector<int>{6, 5}));
}

TEST_F(ConnectionWatchTest, TooManyWaitingShutsThoseThatWaitedLongestFirst) {
  const std::size_t extra = 3;
  // Opened newest first, so that the order of the list is not the order of waiting.
  for (std::size_t k = 0; k < ConnectionWatch::kWaitingLimit + extra; ++k) {
    const int socket = static_cast<int>(ConnectionWatch::kWaitingLimit + extra - k);
    watch_.Opened(socket, start_ + std::chrono::milliseconds(socket));
  }
  EXPECT_EQ(watch_.Sweep(start_ + std::chrono::milliseconds(500)), extra);
  EXPECT_EQ(shut_, (std::vector<int>{1, 2, 3}));
}

}  // namespace
