// Pacing a turn: the wait ends a set time after the turn's start, never before it, and time already spent
// since the start counts towards it.
#include "presentation/turn_clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace quillomat {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(TurnClock, TheWaitEndsNoEarlierThanItsLengthAfterTheStart) {
  TurnClock clock;
  const auto before = Clock::now();
  clock.start_turn();
  clock.sleep_until_turn_over(40ms);
  EXPECT_GE(Clock::now() - before, 40ms);
}

TEST(TurnClock, TimeSpentSinceTheStartCountsTowardsTheWait) {
  TurnClock clock;
  clock.start_turn();
  std::this_thread::sleep_for(150ms);
  const auto before = Clock::now();
  // The turn is already over: waiting from the call instead of the start would take the whole 100 ms again.
  clock.sleep_until_turn_over(100ms);
  EXPECT_LT(Clock::now() - before, 50ms);
}

}  // namespace
}  // namespace quillomat
