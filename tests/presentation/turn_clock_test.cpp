// Pacing a turn, decided on a scripted clock: the wait ends a set time after the turn's start, time already
// spent since the start counts towards it, small delays between turns do not add up, a long hold-up starts
// afresh, and work handed the wait's spare time runs before the sleep.
#include "presentation/turn_clock.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "presentation/monotonic_clock.h"
#include "tests/support/scripted_clock.h"

namespace quillomat {
namespace {

using namespace std::chrono_literals;

TEST(TurnClock, TheWaitEndsItsLengthAfterTheStart) {
  ScriptedClock clock;
  TurnClock turns(clock);
  turns.start_turn();
  turns.sleep_until_turn_over(40ms);
  EXPECT_EQ(clock.now(), 1000s + 40ms);
}

TEST(TurnClock, WorkGivenTheSpareTimeRunsBeforeTheSleepAndLeavesTheWaitsEndWhereItWas) {
  ScriptedClock clock;
  std::vector<MonotonicTime> told;
  std::size_t sleeps_before_work = 1;
  TurnClock turns(clock, [&](MonotonicTime wait_end) {
    told.push_back(wait_end);
    sleeps_before_work = clock.deadlines.size();
    clock.spend(15ms);
  });
  turns.start_turn();
  turns.sleep_until_turn_over(40ms);
  EXPECT_EQ(told, std::vector<MonotonicTime>{1000s + 40ms});
  EXPECT_EQ(sleeps_before_work, 0u);
  EXPECT_EQ(clock.deadlines, std::vector<MonotonicTime>{1000s + 40ms});
  EXPECT_EQ(clock.now(), 1000s + 40ms);
}

TEST(TurnClock, TimeSpentSinceTheStartCountsTowardsTheWait) {
  ScriptedClock clock;
  TurnClock turns(clock);
  turns.start_turn();
  clock.spend(150ms);
  // The turn is already over: its deadline lies behind, and the wait does not add the 100 ms again.
  turns.sleep_until_turn_over(100ms);
  ASSERT_EQ(clock.deadlines.size(), 1u);
  EXPECT_EQ(clock.deadlines[0], 1000s + 100ms);
  EXPECT_EQ(clock.now(), 1000s + 150ms);
}

TEST(TurnClock, SmallDelaysBeforeEachTurnDoNotAddUpOverManyTurns) {
  constexpr int turns_run = 20;
  ScriptedClock clock;
  TurnClock turns(clock);
  for (int i = 0; i < turns_run; ++i) {
    clock.spend(1ms);
    turns.start_turn();
    turns.sleep_until_turn_over(10ms);
  }
  // Only the delay before the first turn counts; counted from each real start, they would take 20 x 11 ms.
  EXPECT_EQ(clock.now(), 1000s + 1ms + turns_run * 10ms);
}

// How late the next turn starts after the last wait ended, and when its own wait then ends.
struct LateStart {
  std::chrono::nanoseconds late;
  bool counts_from_last_wait;
};

void PrintTo(const LateStart& start, std::ostream* out) {
  *out << start.late.count() << " ns late";
}

class TurnClockLateStart : public testing::TestWithParam<LateStart> {};

TEST_P(TurnClockLateStart, CountsFromTheLastWaitOnlyWithinTheCatchUpLimit) {
  ScriptedClock clock;
  TurnClock turns(clock);
  turns.start_turn();
  turns.sleep_until_turn_over(10ms);
  const MonotonicTime last_wait_end = clock.now();
  clock.spend(GetParam().late);
  turns.start_turn();
  turns.sleep_until_turn_over(30ms);
  const MonotonicTime start =
      GetParam().counts_from_last_wait ? last_wait_end : last_wait_end + GetParam().late;
  EXPECT_EQ(clock.deadlines.back(), start + 30ms);
}

INSTANTIATE_TEST_SUITE_P(Delays, TurnClockLateStart,
                         testing::Values(LateStart{0ms, true}, LateStart{1ms, true},
                                         LateStart{TurnClock::catch_up_limit - 1ns, true},
                                         LateStart{TurnClock::catch_up_limit, false},
                                         LateStart{TurnClock::catch_up_limit + 20ms, false},
                                         LateStart{2s, false}),
                         [](const testing::TestParamInfo<LateStart>& info) {
                           return std::to_string(info.param.late.count()) + "ns";
                         });

}  // namespace
}  // namespace quillomat
