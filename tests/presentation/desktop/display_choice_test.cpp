// Which window systems the program tries for each environment, and what it says when none answers.
#include "presentation/desktop/display_choice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quillomat {
namespace {

struct ChoiceCase {
  const char* name;
  DisplayEnvironment environment;
  std::vector<std::string> drivers;  // in the order tried; "" leaves the choice to SDL
  std::string message;               // when none of them answers
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

class DisplayChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(DisplayChoiceTest, TriesWhatTheEnvironmentNamesAndSaysWhatFailed) {
  const DisplayChoice choice = choose_displays(GetParam().environment);
  std::vector<std::string> drivers;
  std::vector<DisplayUnavailable> unavailable;
  for (const auto& attempt : choice.attempts) {
    drivers.push_back(attempt.driver);
    unavailable.emplace_back(attempt.failure);
  }
  EXPECT_EQ(drivers, GetParam().drivers);
  EXPECT_EQ(no_display_message(unavailable, choice), GetParam().message);
}

// A display that answered but cannot take the window (a compositor without a seat) is said as it is; the
// line names the others tried too.
TEST(NoDisplayMessage, SaysWhatAnsweredWithoutNoDisplay) {
  const DisplayChoice choice = choose_displays({":0", "wayland-0", "/run/user/1000", {}});
  const std::string seatless =
      "the Wayland compositor at WAYLAND_DISPLAY=wayland-0 has no seat: no keyboard or "
      "pointer to take input from";
  const std::vector<DisplayUnavailable> alone{DisplayUnavailable(seatless, true)};
  EXPECT_EQ(no_display_message(alone, choose_displays({{}, "wayland-0", "/run/user/1000", {}})), seatless);
  const std::vector<DisplayUnavailable> both{DisplayUnavailable(seatless, true),
                                             DisplayUnavailable(choice.attempts.back().failure)};
  EXPECT_EQ(no_display_message(both, choice), seatless + "; the X server at DISPLAY=:0 did not answer");
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DisplayChoiceTest,
    testing::Values(
        ChoiceCase{"nothing",
                   {},
                   {},
                   "no display: neither DISPLAY nor WAYLAND_DISPLAY is set, so there is no X "
                   "server or Wayland compositor to show the window on"},
        // A Wayland desktop with Xwayland names both: the compositor is tried first, the X server after.
        ChoiceCase{"both",
                   {":0", "wayland-0", "/run/user/1000", {}},
                   {"wayland", "x11"},
                   "no display: no Wayland compositor answers at WAYLAND_DISPLAY=wayland-0 "
                   "(/run/user/1000/wayland-0); the X server at DISPLAY=:0 did not answer"},
        ChoiceCase{"driver_x11_keeps_only_x11",
                   {":0", "wayland-1", "/run/user/1000", "x11"},
                   {"x11"},
                   "no display: the X server at DISPLAY=:0 did not answer"},
        ChoiceCase{
            "relative_socket_without_runtime_dir",
            {{}, "wayland-0", {}, {}},
            {},
            "no display: WAYLAND_DISPLAY=wayland-0 is set but XDG_RUNTIME_DIR is not, so its socket cannot "
            "be found"},
        ChoiceCase{"absolute_socket_without_runtime_dir",
                   {{}, "/tmp/compositor", {}, {}},
                   {"wayland"},
                   "no display: no Wayland compositor answers at WAYLAND_DISPLAY=/tmp/compositor"},
        ChoiceCase{"driver_wayland_keeps_only_wayland",
                   {":0", "wayland-1", "/run/user/1000", "wayland"},
                   {"wayland"},
                   "no display: no Wayland compositor answers at WAYLAND_DISPLAY=wayland-1 "
                   "(/run/user/1000/wayland-1)"},
        ChoiceCase{"driver_x11_without_display",
                   {{}, "wayland-1", "/run/user/1000", "x11"},
                   {},
                   "no display: SDL_VIDEODRIVER=x11 asks for an X server, but DISPLAY is not set"},
        ChoiceCase{"other_driver_left_to_sdl",
                   {":0", {}, {}, "kmsdrm"},
                   {""},
                   "no display: SDL_VIDEODRIVER=kmsdrm did not start"},
        // A value from the environment cannot break the one line.
        ChoiceCase{"control_characters",
                   {":0\nX", {}, {}, {}},
                   {"x11"},
                   "no display: the X server at DISPLAY=:0?X did not answer"}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillomat
