/*
 * Runs the program on a nested weston and works its input through the X server that weston draws
 * on. SetUp() creates weston before the picture reader, which uses its display. Moving the pointer
 * also records its place in pointer_, which the base fixture passes on when it matches frames.
 */
#include "tests/e2e/program_on_weston.h"

#include <X11/keysym.h>

#include <X11/extensions/XTest.h>

#include <stdexcept>
#include <thread>

#include "tests/support/program_environment.h"
#include "tests/support/x_input.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

constexpr auto activation_limit = 2s;

}  // namespace

void ProgramOnWeston::SetUp() {
  if (!WestonOnXvfb::available())
    GTEST_SKIP() << "weston is not installed, so there is no Wayland compositor to test on";
  weston_ = std::make_unique<WestonOnXvfb>(keyboard_layout());
  picture_ = std::make_unique<CompositedPicture>(weston_->display());
}

void ProgramOnWeston::start_program_also_on(const std::string& x_display_name) {
  // Weston draws the pointer into the picture it composites: the pointer rests at the right end of its
  // panel, where no window is placed, so that it hides nothing of the window and sets no speed.
  place_pointer_at(WestonOnXvfb::output_width - 1, 0);
  // Must follow the placing above, which sets pointer_ by way of move_pointer_to().
  pointer_.reset();
  launch(wayland_program_environment(weston_->socket_name(), weston_->runtime_dir(), x_display_name));
}

RgbPicture ProgramOnWeston::title_bar(const RgbPicture& screen) const {
  RgbPicture bar{client_width, title_bar_height, {}};
  for (int row = 0; row < bar.height; ++row) {
    // Rows run from the top of the bar down to the one just above the client area: with client_.y
    // at 100 and a height of 16, rows 84 to 99. Needs client_ from wait_for_window().
    const unsigned char* start = screen.pixel(client_.x, client_.y - title_bar_height + row);
    bar.rgb.insert(bar.rgb.end(), start, start + bar.width * 3);
  }
  return bar;
}

// Any change from the bar in first_screen_ ends the wait; when none comes, it returns at the limit
// without failing the test.
void ProgramOnWeston::wait_until_activated() {
  const RgbPicture first_title_bar = title_bar(first_screen_);
  for (const auto deadline = std::chrono::steady_clock::now() + activation_limit;
       std::chrono::steady_clock::now() < deadline &&
       title_bar(picture_->screen()).rgb == first_title_bar.rgb;
       std::this_thread::sleep_for(20ms)) {
  }
}

void ProgramOnWeston::move_pointer_to(int x, int y) {
  move_pointer(weston_->display(), weston_->output_window(), x, y);
  pointer_ = Point{x, y};
}

void ProgramOnWeston::place_pointer_at(int x, int y) {
  Display& display = weston_->display();
  if (XTestFakeMotionEvent(&display, DefaultScreen(&display), WestonOnXvfb::outside_x,
                           WestonOnXvfb::outside_y, CurrentTime) == 0)
    throw std::runtime_error("XTestFakeMotionEvent failed");
  // Has the server process the move outside before the pointer is brought back in.
  XSync(&display, False);
  move_pointer_to(x, y);
}

void ProgramOnWeston::type(KeySym key) {
  type_key(weston_->display(), weston_->output_window(), key);
}

int ProgramOnWeston::pause_on_one_frame() {
  constexpr int most_steps = 4;
  for (int typed = 0; typed < most_steps; ++typed) {
    type(XK_period);
    const auto resting = picture_at_rest();
    if (resting.empty()) return -1;
    // A rest on {2, 9} types '.' again, while a rest on {3} returns 3.
    if (resting.size() == 1) return resting.front();
  }
  return -1;
}

}  // namespace quillomat::test
