// The count of a press in a run of clicks, as SDL counts it for its button events.
#include "presentation/desktop/click_counter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace quillomat {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Button numbers as SDL gives them in its button events: the left button is 1 and the right one 3.
constexpr int left = 1;
constexpr int right = 3;

// One press as the counter receives it. The cases give times as offsets from an arbitrary start,
// since a count depends on the gap between presses and not on the clock's reading.
struct Press {
  int button;
  int x;
  int y;
  MonotonicTime at;
};

// Feeds one counter the whole list, because a press's count depends on the presses before it. The
// counter is new for each call, so no case inherits a run from another. The result has one count
// per press, in the same order.
std::vector<int> counts(const DoubleClickRule& rule, const std::vector<Press>& presses) {
  ClickCounter counter(rule);
  std::vector<int> result;
  for (const auto& press : presses)
    result.push_back(counter.press(press.button, press.x, press.y, press.at));
  return result;
}

// The cases hold the default rule to 500 ms and 32 pixels, and the two limits differ: a press at
// exactly 500 ms is too late, while one at exactly 32 pixels still counts.
TEST(ClickCounter, CountsPressesOfOneButtonWithinTheTimeAndTheDistanceOfTheLastOne) {
  struct Case {
    const char* what;
    std::vector<Press> presses;
    std::vector<int> counts;
  };
  // Written out here instead of read from the rule, so that a changed default fails the cases on
  // either side of the limit.
  const milliseconds time{500};
  // From x = 100, a press at 68 is 32 pixels off and counts 2, while one at 67 or 133 is 33 off
  // and counts 1. In the last case the presses lie 4,000,000,000 pixels apart, more than a 32-bit
  // int holds, and must still come out as too far.
  const Case cases[] = {
      {"a first press", {{left, 100, 100, milliseconds(7000)}}, {1}},
      {"within the time and the distance: 2, then 3",
       {{left, 100, 100, milliseconds(0)},
        {left, 110, 90, milliseconds(200)},
        {left, 100, 100, milliseconds(400)}},
       {1, 2, 3}},
      {"too late: at the full time", {{left, 100, 100, milliseconds(0)}, {left, 100, 100, time}}, {1, 1}},
      {"just in time: a nanosecond before it",
       {{left, 100, 100, milliseconds(0)}, {left, 100, 100, time - nanoseconds(1)}},
       {1, 2}},
      {"press to press: a run of quick presses outlasts the time",
       {{left, 9, 9, milliseconds(0)},
        {left, 9, 9, milliseconds(400)},
        {left, 9, 9, milliseconds(800)},
        {left, 9, 9, milliseconds(1200)}},
       {1, 2, 3, 4}},
      {"a late press starts a new run, which goes on",
       {{left, 9, 9, milliseconds(0)}, {left, 9, 9, milliseconds(900)}, {left, 9, 9, milliseconds(1000)}},
       {1, 1, 2}},
      {"too far in x", {{left, 100, 100, milliseconds(0)}, {left, 133, 100, milliseconds(100)}}, {1, 1}},
      {"too far in x, leftwards",
       {{left, 100, 100, milliseconds(0)}, {left, 67, 100, milliseconds(100)}},
       {1, 1}},
      {"exactly at the distance in x",
       {{left, 100, 100, milliseconds(0)}, {left, 68, 100, milliseconds(100)}},
       {1, 2}},
      {"too far in y", {{left, 100, 100, milliseconds(0)}, {left, 100, 67, milliseconds(100)}}, {1, 1}},
      {"exactly at the distance in y",
       {{left, 100, 100, milliseconds(0)}, {left, 100, 132, milliseconds(100)}},
       {1, 2}},
      {"each axis on its own: at the distance in both, 45 pixels off diagonally",
       {{left, 100, 100, milliseconds(0)}, {left, 132, 132, milliseconds(100)}},
       {1, 2}},
      {"measured from the last press, not the first",
       {{left, 100, 100, milliseconds(0)},
        {left, 130, 100, milliseconds(100)},
        {left, 160, 100, milliseconds(200)}},
       {1, 2, 3}},
      {"another button keeps a run of its own, which neither ends nor continues the first",
       {{left, 100, 100, milliseconds(0)},
        {right, 100, 100, milliseconds(100)},
        {left, 100, 100, milliseconds(200)},
        {right, 100, 100, milliseconds(300)}},
       {1, 1, 2, 2}},
      {"far off the window, without overflow",
       {{left, -2'000'000'000, 0, milliseconds(0)}, {left, 2'000'000'000, 0, milliseconds(100)}},
       {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(counts(DoubleClickRule{}, c.presses), c.counts);
  }
}

// A rule of 250 ms and 4 pixels replaces the default. From (10, 10), a press at (14, 6) is 4 off
// on both axes and at 249 ms counts 2. Either 250 ms or 5 pixels in x starts again at 1, though
// the default rule would have accepted both.
TEST(ClickCounter, FollowsTheDesktopsOwnRule) {
  const DoubleClickRule rule{milliseconds(250), 4};
  EXPECT_EQ(counts(rule, {{left, 10, 10, milliseconds(0)}, {left, 14, 6, milliseconds(249)}}),
            (std::vector<int>{1, 2}));
  EXPECT_EQ(counts(rule, {{left, 10, 10, milliseconds(0)}, {left, 10, 10, milliseconds(250)}}),
            (std::vector<int>{1, 1}));
  EXPECT_EQ(counts(rule, {{left, 10, 10, milliseconds(0)}, {left, 15, 10, milliseconds(100)}}),
            (std::vector<int>{1, 1}));
}

// SDL keeps a press's count in 8 bits. The 300 presses here come 1 ms apart on one spot and form a
// single run, so a count that wrapped would end at 300 - 256 = 44 instead of staying at 255.
TEST(ClickCounter, StopsCountingAt255) {
  ClickCounter counter(DoubleClickRule{});
  int count = 0;
  for (int press = 0; press < 300; ++press)
    count = counter.press(left, 5, 5, milliseconds(press));
  EXPECT_EQ(count, 255);
}

}  // namespace
}  // namespace quillomat
