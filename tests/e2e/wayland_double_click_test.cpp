// The desktop's double-click time in the program's own Wayland window: with the desktop's settings portal
// giving GNOME's double-click delay as 1200 ms, two clicks on the picture 800 ms apart are a double click and
// end the program; with no portal they are two clicks, as the 500 ms where nothing is published has it:
// scrub mode goes on and off again, and the run goes on.
// Xlib's macros clash with the test framework's names: the framework comes first.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/pointer_input.h"
#include "tests/e2e/program_on_weston.h"
#include "tests/support/program_environment.h"
#include "tests/support/settings_portal.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

constexpr auto gap = 800ms;

struct PortalCase {
  const char* name;
  bool portal_gives_1200_ms;
};

void PrintTo(const PortalCase& c, std::ostream* os) {
  *os << c.name;
}

class ProgramOnWestonWithSettings : public ProgramOnWeston, public testing::WithParamInterface<PortalCase> {};

TEST_P(ProgramOnWestonWithSettings, TwoClicks800MsApartAreADoubleClickOnlyWhereTheDesktopSaysSo) {
  std::optional<SettingsPortal> portal;
  if (GetParam().portal_gives_1200_ms)
    portal.emplace(
        std::vector<SettingsPortal::Setting>{{"org.gnome.desktop.peripherals.mouse", "double-click", 1200}});
  place_pointer_at(WestonOnXvfb::output_width - 1, 0);
  pointer_.reset();
  launch(with_variables(
      wayland_program_environment(weston_->socket_name(), weston_->runtime_dir()),
      {"DBUS_SESSION_BUS_ADDRESS=" + (portal ? portal->bus_address() : std::string("disabled:"))}));
  ASSERT_FALSE(wait_for_window().empty());
  wait_until_activated();
  place_pointer_at(client_.x + 200, client_.y + 150);

  const auto first_press = std::chrono::steady_clock::now();
  click(weston_->display());
  // The gap between the two clicks is the input's own timing.
  std::this_thread::sleep_until(first_press + gap);
  click(weston_->display());
  if (GetParam().portal_gives_1200_ms) {
    expect_ends_with_success();
    return;
  }
  // Two clicks: scrub mode on and off again, and the run that went on meanwhile goes on.
  const int shown = next_frame_other_than(-1);
  EXPECT_NE(next_frame_other_than(shown), -1) << "the picture stopped";
  EXPECT_TRUE(program_->running()) << "the program ended: a double click; stderr: "
                                   << program_->read_stderr();
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutPortal, ProgramOnWestonWithSettings,
                         testing::Values(PortalCase{"portal_gives_1200_ms", true},
                                         PortalCase{"no_portal_500_ms", false}),
                         [](const testing::TestParamInfo<PortalCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quillomat::test
