// Pacing a turn: the wait ends a set time after the turn's start, never before it, and time already spent
// since the start counts towards it; small delays between turns do not add up, a long hold-up starts afresh.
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

TEST(TurnClock, SmallDelaysBeforeEachTurnDoNotAddUpOverManyTurns) {
  constexpr int turns = 20;
  TurnClock clock;
  const auto before = Clock::now();
  for (int i = 0; i < turns; ++i) {
    std::this_thread::sleep_for(1ms);  // waking, servicing events and drawing before the turn starts
    clock.start_turn();
    clock.sleep_until_turn_over(10ms);
  }
  const auto took = Clock::now() - before;
  EXPECT_GE(took, turns * 10ms);
  // Counted from each real start, the turns would take at least 20 x 11 ms.
  EXPECT_LT(took, turns * 10ms + 10ms);
}

TEST(TurnClock, ATurnThatStartsLongAfterTheLastWaitCountsFromItsOwnStart) {
  TurnClock clock;
  clock.start_turn();
  clock.sleep_until_turn_over(10ms);
  std::this_thread::sleep_for(TurnClock::catch_up_limit + 20ms);
  clock.start_turn();
  const auto before = Clock::now();
  clock.sleep_until_turn_over(30ms);
  EXPECT_GE(Clock::now() - before, 25ms);
}

}  // namespace
}  // namespace quillomat
