// The desktop's double-click time in the real window: with a settings daemon publishing 1200 ms, two clicks
// on the picture 800 ms apart are a double click and end the program; without one they are two clicks, as
// SDL's own 500 ms has it: scrub mode goes on, and off again.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "tests/e2e/frame_watch.h"
#include "tests/e2e/pointer_input.h"
#include "tests/e2e/program_on_display.h"
#include "tests/support/x_input.h"
#include "tests/support/xsettings_daemon.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

// Near the fastest corner, where the program looks at its input every display refresh: SDL times each
// press as it takes it from the server, so the gap it sees is the gap sent, give or take a refresh.
constexpr PointerSpot click_spot{30, 30};
constexpr auto gap = 800ms;
constexpr auto exit_limit = 5s;

struct DoubleClickCase {
  const char* name;
  bool desktop_publishes_1200_ms;
};

void PrintTo(const DoubleClickCase& c, std::ostream* os) {
  *os << c.name;
}

class DesktopsDoubleClickTime : public testing::TestWithParam<DoubleClickCase> {};

TEST_P(DesktopsDoubleClickTime, DecidesWhetherTwoClicks800MsApartAreADoubleClick) {
  std::unique_ptr<XsettingsDaemon> settings_daemon;
  ProgramOnDisplay program({}, {}, [&](const XvfbServer& server) {
    if (GetParam().desktop_publishes_1200_ms)
      settings_daemon = std::make_unique<XsettingsDaemon>(
          server.display_name(), std::vector<std::string>{"Net/DoubleClickTime 1200"});
  });
  ASSERT_NE(program.window(), 0u) << "program stderr: " << program.program().read_stderr();
  Display& display = program.display();
  const Window window = program.window();
  FrameWatch watch(program);
  move_pointer(display, window, click_spot.x, click_spot.y);
  (void)watch.frame_in(whole_animation);

  // The first click turns scrub mode on; a move down (well within the double-click distance) then steps a
  // frame and stops the picture there.
  const auto first_press = Clock::now();
  click(display);
  move_pointer(display, window, click_spot.x, click_spot.y + 12);
  const auto sightings = watch.watch(whole_animation, 10, 250ms, first_press + gap - 100ms - Clock::now());
  EXPECT_GE(Clock::now() - sightings.back().at, 250ms) << "the picture did not stop: no scrub mode";

  std::this_thread::sleep_until(first_press + gap);
  click(display);
  ChildProcess& child = program.program();
  if (GetParam().desktop_publishes_1200_ms) {
    const auto status = child.wait_for_exit(exit_limit);
    ASSERT_TRUE(status.has_value()) << (child.signalled() ? "killed by a signal"
                                                          : "still running: two clicks");
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(child.read_stderr(), "");
  } else {
    // The second click puts back the run that scrub mode stopped.
    const auto after = watch.watch(whole_animation, 3, 1s, 3s);
    EXPECT_GE(after.size(), 4u) << "the picture did not run again: scrub mode stayed on";
    EXPECT_TRUE(child.running()) << "the program ended: a double click";
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutSettings, DesktopsDoubleClickTime,
                         testing::Values(DoubleClickCase{"desktop_publishes_1200_ms", true},
                                         DoubleClickCase{"sdls_500_ms", false}),
                         [](const testing::TestParamInfo<DoubleClickCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quillomat::test
