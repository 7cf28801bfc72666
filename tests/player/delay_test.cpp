// The count of a wait, its length in time, and the speed the pointer sets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

#include "player/delay.h"
#include "scripted_platform.h"

namespace quillomat::testing {
namespace {

using namespace std::chrono_literals;

TEST(DelayCounts, WholePartPlusOneAndNoneBelowZero) {
  struct Case {
    float k;
    std::uint64_t counts;
  };
  // The sign has to be settled before the fraction is dropped: -0.25 truncates to 0, which would
  // otherwise count 1. For 1.5e19f the expected count is the float's exact value,
  // 15000000520515485696, plus one, an odd number that a double of that size cannot hold. Values
  // past 64 bits saturate at the maximum, and NaN counts nothing.
  const Case cases[] = {
      {0.0f, 1},
      {0.5f, 1},
      {0.999f, 1},
      {-3.0f, 0},
      {-0.25f, 0},
      {1e6f, 1'000'001},
      {10000.0f, 10'001},
      // Where a single-precision counter stops advancing, and well past it.
      {16777216.0f, 16'777'217},
      {3e9f, 3'000'000'001},
      {1.5e19f, 15'000'000'520'515'485'697ull},
      {std::numeric_limits<float>::max(), std::numeric_limits<std::uint64_t>::max()},
      {std::numeric_limits<float>::infinity(), std::numeric_limits<std::uint64_t>::max()},
      {-std::numeric_limits<float>::infinity(), 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(delay_counts(c.k), c.counts) << "k = " << c.k;
}

TEST(TurnLength, FiftyNanosecondsACountBoundedAndNeverShorterThanARefresh) {
  constexpr std::chrono::nanoseconds refresh_60hz{16'666'667};
  struct Case {
    std::uint64_t counts;
    std::chrono::nanoseconds refresh;
    std::chrono::nanoseconds length;
  };
  // At 50 ns a count, 1,000,001 counts last 50,000,050 ns, while 10,001 last only 500,050 ns and
  // are raised to the refresh. The bound is 6,000,001 counts, so one more gives the same length.
  // The largest count times 50 would overflow 64 bits, so the bound has to apply before
  // multiplying.
  const Case cases[] = {
      {1'000'001, refresh_60hz, 50'000'050ns},
      {10'001, refresh_60hz, refresh_60hz},
      {0, refresh_60hz, refresh_60hz},
      {1, 8ms, 8ms},
      {400'000, 8ms, 20ms},
      {6'000'001, refresh_60hz, 300'000'050ns},
      {6'000'002, refresh_60hz, 300'000'050ns},
      {std::numeric_limits<std::uint64_t>::max(), refresh_60hz, 300'000'050ns},
  };
  for (const Case& c : cases)
    EXPECT_EQ(turn_length(c.counts, c.refresh), c.length) << c.counts << " counts";
}

// The wait each turn asks for follows k: the start value, the pointer's product in single precision, the
// scrub value, and what a pointer outside the picture gives.
TEST(PointerSpeed, WaitOfEachTurnFollowsThePointer) {
  struct Case {
    const char* name;
    std::vector<Scheduled> script;
    // Wait of turn 2, the first that input sent after turn 1 can change.
    std::uint64_t last_wait;
  };
  // Outside scrub mode a move sets k to x * y * 60: 256 * 65 * 60 = 998,400, which waits 998,401
  // counts. Inputs for the same moment arrive in the order listed, so a click ahead of a move
  // makes it a scrub move.
  const Case cases[] = {
      {"never moved: start value", {}, 1'000'001},
      {"top-left corner: fastest", {{after_turn(1), move(0, 0)}}, 1},
      {"X 256, Y 65", {{after_turn(1), move(256, 65)}}, 998'401},
      // 507.5 x 60 x 77.7 is 2365964.9 exactly, but 2365965 in single precision.
      {"product kept in single precision", {{after_turn(1), move(507.5f, 77.7f)}}, 2'365'966},
      {"left of the picture: no count", {{after_turn(1), move(-3, 50)}}, 0},
      {"far below and right: a large count", {{after_turn(1), move(3000, 8000)}}, 1'440'000'001},
      {"scrub mode: 10000", {{after_turn(1), click()}, {after_turn(1), move(5, 5)}}, 10'001},
      {"move during the fill is overwritten", {{during_fill(2), move(0, 0)}}, 1'000'001},
      {"after scrub mode the speed stays until the next move",
       {{after_turn(1), click()}, {after_turn(1), move(5, 5)}, {after_turn(1), click()}},
       10'001},
      {"the next move after scrub mode sets it again",
       {{after_turn(1), click()},
        {after_turn(1), move(5, 5)},
        {after_turn(1), click()},
        {after_turn(1), move(10, 10)}},
       6'001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform platform(2, c.script);
    Quillomat form(platform);
    run(form, platform);
    // Ends the whole test on a wrong number of waits, because the lookups below index both
    // entries.
    ASSERT_EQ(platform.waits.size(), 2u);
    EXPECT_EQ(platform.waits[0], 1'000'001u) << "the first turn waits at the start value";
    EXPECT_EQ(platform.waits[1], c.last_wait);
  }
}

}  // namespace
}  // namespace quillomat::testing
