// Which display the program takes where there is a choice: a Wayland compositor that gives it a title bar
// wins over an X server; a compositor with no seat to take input from does not, and with no X server to go
// to the program says so in one line.
#include "tests/e2e/program_on_weston.h"

#include <X11/keysym.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "quillomat/caption.h"
#include "tests/e2e/program_on_display.h"
#include "tests/support/child_process.h"
#include "tests/support/private_folder.h"
#include "tests/support/program_environment.h"
#include "tests/support/weston_headless.h"
#include "tests/support/x_input.h"
#include "tests/support/x_window_finder.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

const std::string caption{quillomat::window_caption};

// weston offers no server-side decorations, and libdecor's plugin draws the title bar: with DISPLAY set to
// the X server weston runs on, the program is weston's client all the same, and makes no X window.
TEST_F(ProgramOnWeston, IsTheCompositorsClientAlsoWhenAnXDisplayIsSet) {
  start_program_also_on(weston_->x_display_name());
  ASSERT_FALSE(wait_for_window().empty()) << "no picture of the program on the screen";
  Display& display = weston_->display();
  const auto x_window = find_window_by_prefix(display, "Quillomat");
  ASSERT_FALSE(x_window.has_value()) << "the program made an X window of its own, \""
                                     << window_caption(display, x_window.value_or(0)).value_or("") << "\"";
  EXPECT_GE(client_.x, 0);
  EXPECT_GE(client_.y, title_bar_height) << "no title bar above the picture: not weston's window";
  EXPECT_LE(client_.x + client_width, WestonOnXvfb::output_width);
  EXPECT_LE(client_.y + client_height, WestonOnXvfb::output_height)
      << "the picture lies outside weston's output";
  type(XK_Escape);
  expect_ends_with_success();
}

// A compositor that draws no title bars, where libdecor has no plugin to draw one (its plugin folder empty):
// the X server gives the window its title bar, where there is one; without one, the Wayland window is shown
// all the same, without a title bar.
class ProgramOnWestonWithoutTitleBars : public ProgramOnWeston {
 protected:
  [[nodiscard]] std::vector<std::string> environment(const std::string& x_display_name) const {
    return with_variables(
        wayland_program_environment(weston_->socket_name(), weston_->runtime_dir(), x_display_name),
        {"LIBDECOR_PLUGIN_DIR=" + no_plugins_.path()});
  }

  PrivateFolder no_plugins_{"quillomat-no-plugins"};
};

TEST_F(ProgramOnWestonWithoutTitleBars, GoesToTheXServerWhereDisplayIsSet) {
  place_pointer_at(WestonOnXvfb::output_width - 1, 0);
  launch(environment(weston_->x_display_name()));
  Display& display = weston_->display();
  const auto x_window = test::wait_for_window(display, caption, 15s);
  ASSERT_TRUE(x_window.has_value()) << "no X window of the program's; it " << program_->how_it_ended()
                                    << "; stderr: " << program_->read_stderr();
  type_key(display, *x_window, XK_Escape);
  const auto status = program_->wait_for_exit(exit_limit);
  ASSERT_TRUE(status.has_value()) << "the program " << program_->how_it_ended();
  EXPECT_EQ(*status, 0);
}

TEST_F(ProgramOnWestonWithoutTitleBars, IsTheCompositorsClientWithoutATitleBarWhereThereIsNoXServer) {
  place_pointer_at(WestonOnXvfb::output_width - 1, 0);
  launch(environment(""));
  ASSERT_FALSE(wait_for_window().empty()) << "no picture of the program on the screen";
  wait_until_activated();
  type(XK_Escape);
  // libdecor says on stderr that it found no plugin: its own words, not the program's.
  const auto status = program_->wait_for_exit(exit_limit);
  ASSERT_TRUE(status.has_value()) << "the program " << program_->how_it_ended();
  EXPECT_EQ(*status, 0);
}

// A compositor with no seat gives the program no keyboard or pointer.
class ProgramOnSeatlessWeston : public testing::Test {
 protected:
  void SetUp() override {
    if (!WestonHeadless::available())
      GTEST_SKIP() << "weston is not installed, so there is no Wayland compositor to test on";
    weston_ = std::make_unique<WestonHeadless>();
  }

  std::unique_ptr<WestonHeadless> weston_;
};

TEST_F(ProgramOnSeatlessWeston, EndsWithOneLineAndStatusOneWhereThereIsNoXServer) {
  ChildProcess program({QUILLOMAT_PROGRAM},
                       wayland_program_environment(weston_->socket_name(), weston_->runtime_dir()), true);
  const auto status = program.wait_for_exit(5s);
  ASSERT_TRUE(status.has_value()) << "the program " << program.how_it_ended()
                                  << "; stderr: " << program.read_stderr();
  EXPECT_EQ(*status, 1);
  EXPECT_EQ(program.read_stderr(),
            "quillomat: the Wayland compositor at WAYLAND_DISPLAY=" + weston_->socket_name() +
                " has no seat: no keyboard or pointer to take input from\n");
}

TEST_F(ProgramOnSeatlessWeston, GoesToTheXServerWhereDisplayIsSet) {
  ProgramOnDisplay on_display(
      {}, {"WAYLAND_DISPLAY=" + weston_->socket_name(), "XDG_RUNTIME_DIR=" + weston_->runtime_dir()});
  ASSERT_NE(on_display.window(), 0u) << "the program ended before it showed its window on the X server: "
                                     << on_display.program().how_it_ended()
                                     << "; stderr: " << on_display.program().read_stderr();
  type_key(on_display.display(), on_display.window(), XK_Escape);
  ChildProcess& program = on_display.program();
  const auto status = program.wait_for_exit(5s);
  ASSERT_TRUE(status.has_value()) << "the program " << program.how_it_ended();
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(program.read_stderr(), "");
}

}  // namespace
}  // namespace quillomat::test
