// The real program as a native Wayland client: weston nested in a private Xvfb, input sent through XTest to
// weston's output window, and the picture read back from the X screen where weston composited it.
// Xlib's macros clash with the test framework's names: the framework comes first.
#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/pointer_input.h"
#include "tests/support/child_process.h"
#include "tests/support/frame_matcher.h"
#include "tests/support/program_environment.h"
#include "tests/support/reference_frames.h"
#include "tests/support/screen_reader.h"
#include "tests/support/weston_on_xvfb.h"
#include "tests/support/x_input.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

constexpr int client_width = 512;
constexpr int client_height = 384;
constexpr int frame_count = 48;
constexpr auto window_limit = 15s;
constexpr auto exit_limit = 5s;
constexpr int attempts_to_see_the_first_frame = 3;
constexpr int title_bar_height = 16;  // at least, with any theme
constexpr auto activation_limit = 2s;
// How far the pointer's image may cover the picture right of and below its spot, and left of and above it.
constexpr int cursor_reach = 40;
constexpr int cursor_margin = 8;

struct Point {
  int x = 0;
  int y = 0;
};

void check_motion(int sent) {
  if (sent == 0) throw std::runtime_error("XTestFakeMotionEvent failed");
}

bool pixel_is(const RgbPicture& picture, int x, int y, unsigned char grey) {
  const unsigned char* p = picture.pixel(x, y);
  return p[0] == grey && p[1] == grey && p[2] == grey;
}

// The client area's top-left corner on the screen, found by the picture area's sunken border: a grey top
// line from the corner to the second last column, a white last column, and a dark grey inner line.
std::optional<Point> find_client_area(const RgbPicture& screen) {
  for (int y = 0; y + client_height <= screen.height; ++y)
    for (int x = 0; x + client_width <= screen.width; ++x)
      if (pixel_is(screen, x, y, 128) && pixel_is(screen, x + client_width - 2, y, 128) &&
          pixel_is(screen, x + client_width - 1, y, 255) && pixel_is(screen, x, y + client_height - 1, 128) &&
          pixel_is(screen, x + 1, y + 1, 64) && pixel_is(screen, x + 1, y + client_height - 1, 64))
        return Point{x, y};
  return std::nullopt;
}

// The part of the screen the inner area shows: frame columns 0 .. 507 and rows 0 .. 381.
RgbPicture inner_area(const RgbPicture& screen, Point client) {
  RgbPicture part{508, 382, {}};
  for (int row = 0; row < part.height; ++row) {
    const unsigned char* start = screen.pixel(client.x + 2, client.y + 2 + row);
    part.rgb.insert(part.rgb.end(), start, start + part.width * 3);
  }
  return part;
}

class ProgramOnWeston : public testing::Test {
 protected:
  void SetUp() override {
    if (!WestonOnXvfb::available())
      GTEST_SKIP() << "weston is not installed, so there is no Wayland compositor to test on";
    weston_ = std::make_unique<WestonOnXvfb>();
    reader_ = std::make_unique<ScreenReader>(weston_->display());
  }

  void start_program() {
    // A program started before is gone, and so is its window from the screen, before the next one starts:
    // its last picture is no picture of the next.
    if (program_) {
      program_.reset();
      for (const auto deadline = std::chrono::steady_clock::now() + window_limit;
           find_client_area(screen()) && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(10ms);
    }
    // Weston draws the pointer into the picture it composites: the pointer rests at the right end of its
    // panel, where no window is placed, so that it hides nothing of the window and sets no speed.
    place_pointer_at(WestonOnXvfb::output_width - 1, 0);
    pointer_over_window_ = false;
    program_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{QUILLOMAT_PROGRAM},
        wayland_program_environment(weston_->socket_name(), weston_->runtime_dir()), true);
  }

  RgbPicture screen() { return reader_->read(); }

  // Waits for the window to appear on the screen; returns the frames its first picture matches.
  std::vector<int> wait_for_window() {
    for (const auto deadline = std::chrono::steady_clock::now() + window_limit;
         std::chrono::steady_clock::now() < deadline;) {
      const RgbPicture shown = screen();
      if (const auto found = find_client_area(shown)) {
        client_ = *found;
        first_title_bar_ = title_bar(shown);
        return matching_frames(inner_area(shown, client_), frames_);
      }
      if (!program_->running()) break;
      std::this_thread::sleep_for(2ms);
    }
    ADD_FAILURE() << "the window never appeared on weston's screen; program stderr: "
                  << program_->read_stderr();
    return {};
  }

  // The title bar above the client area, the width of the client area.
  [[nodiscard]] RgbPicture title_bar(const RgbPicture& screen) const {
    RgbPicture bar{client_width, title_bar_height, {}};
    for (int row = 0; row < bar.height; ++row) {
      const unsigned char* start = screen.pixel(client_.x, client_.y - title_bar_height + row);
      bar.rgb.insert(bar.rgb.end(), start, start + bar.width * 3);
    }
    return bar;
  }

  // The compositor activates a new window a moment after it first shows it, and only from then on sends it
  // the keys; the decoration redraws its title bar for the active window. Waits for that, at most a while.
  void wait_until_activated() {
    for (const auto deadline = std::chrono::steady_clock::now() + activation_limit;
         std::chrono::steady_clock::now() < deadline && title_bar(screen()).rgb == first_title_bar_.rgb;
         std::this_thread::sleep_for(20ms)) {
    }
  }

  // The frames matching what the inner area shows now. Weston draws the pointer into the picture it
  // composites: where the pointer was last put over the window, a square around it is left out.
  std::vector<int> frames_shown() {
    const RgbPicture shown = inner_area(screen(), client_);
    if (!pointer_over_window_) return matching_frames(shown, frames_);
    const int left = pointer_.x - client_.x - 2 - cursor_margin;
    const int right = pointer_.x - client_.x - 2 + cursor_reach;
    const int top = pointer_.y - client_.y - 2 - cursor_margin;
    const int bottom = pointer_.y - client_.y - 2 + cursor_reach;
    std::vector<int> matches;
    for (std::size_t index = 0; index < frames_.size(); ++index) {
      bool equal = true;
      for (int row = 0; row < shown.height && equal; ++row)
        for (int column = 0; column < shown.width && equal; ++column)
          if (row < top || row > bottom || column < left || column > right)
            equal = std::equal(shown.pixel(column, row), shown.pixel(column, row) + 3,
                               frames_[index].pixel(column, row));
      if (equal) matches.push_back(static_cast<int>(index));
    }
    return matches;
  }

  // Moves the pointer to (x, y) on the screen.
  void move_pointer_to(int x, int y) {
    move_pointer(weston_->display(), weston_->output_window(), x, y);
    pointer_ = {x, y};
    pointer_over_window_ = true;
  }

  // Puts the pointer at (x, y) on the screen, entering weston's window there from outside it. Weston follows
  // the pointer by how far it moved since it last saw it, and now and then loses track of where it is;
  // where the pointer enters is taken as it is.
  void place_pointer_at(int x, int y) {
    Display& display = weston_->display();
    check_motion(XTestFakeMotionEvent(&display, DefaultScreen(&display), WestonOnXvfb::outside_x,
                                      WestonOnXvfb::outside_y, CurrentTime));
    XSync(&display, False);
    move_pointer_to(x, y);
  }

  // Whether the inner area comes to show `wanted` in time, and no longer `other`.
  bool comes_to_show(int wanted, int other, std::chrono::milliseconds limit = 3s) {
    for (const auto deadline = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
      const auto matches = frames_shown();
      if (std::ranges::find(matches, wanted) != matches.end() &&
          std::ranges::find(matches, other) == matches.end())
        return true;
    }
    return false;
  }

  // The one frame the inner area shows once it settles on one that differs from `other` (any, when -1).
  int next_frame_other_than(int other, std::chrono::milliseconds limit = 3s) {
    for (const auto deadline = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
      const auto matches = frames_shown();
      if (matches.size() == 1 && matches.front() != other) return matches.front();
    }
    return -1;
  }

  void type(KeySym key) { type_key(weston_->display(), weston_->output_window(), key); }

  void expect_ends_with_success() {
    const auto status = program_->wait_for_exit(exit_limit);
    ASSERT_TRUE(status.has_value()) << (program_->signalled() ? "killed by a signal" : "still running");
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(program_->read_stderr(), "");
  }

  // Starts the program until its first picture is seen: it must be frame 0, pixel for pixel. A first
  // picture that is a later frame means the test looked too late, which is no fault of the program.
  void start_and_see_frame_zero() {
    for (int attempt = 1; attempt <= attempts_to_see_the_first_frame; ++attempt) {
      start_program();
      const auto first = wait_for_window();
      ASSERT_FALSE(first.empty()) << "the window's first picture matches no frame pixel for pixel";
      if (first == std::vector<int>{0}) return;
      std::fprintf(stderr, "the first picture seen was frame %d: the program ran on; starting it again\n",
                   first.front());
    }
    FAIL() << "frame 0 was never seen first in " << attempts_to_see_the_first_frame << " starts";
  }

  std::unique_ptr<WestonOnXvfb> weston_;
  std::unique_ptr<ScreenReader> reader_;
  std::unique_ptr<ChildProcess> program_;
  const std::vector<RgbPicture> frames_ = decode_frame_files(QUILLOMAT_FRAME_DIR);
  Point client_;
  RgbPicture first_title_bar_;
  Point pointer_;
  bool pointer_over_window_ = false;
};

TEST_F(ProgramOnWeston, ShowsFrameZeroThenRunsPausesStepsRunsOnAndEndsOnEscape) {
  ASSERT_NO_FATAL_FAILURE(start_and_see_frame_zero());
  EXPECT_NE(next_frame_other_than(0), -1) << "the animation does not run";
  wait_until_activated();

  // '.' stops the start-up run and steps one frame forwards; the picture then stays.
  type(XK_period);
  std::this_thread::sleep_for(300ms);
  const auto paused = frames_shown();
  ASSERT_EQ(paused.size(), 1u);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(frames_shown(), paused) << "the picture moved after '.'";
  // '.' again steps one frame forwards and stays there.
  type(XK_period);
  EXPECT_EQ(next_frame_other_than(paused.front()), (paused.front() + 1) % frame_count);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(frames_shown(), std::vector<int>{(paused.front() + 1) % frame_count});

  // '+' runs forwards again.
  type(XK_KP_Add);
  const int running_from = (paused.front() + 1) % frame_count;
  const int later = next_frame_other_than(running_from);
  EXPECT_NE(later, -1) << "'+' did not start the run";
  EXPECT_NE(next_frame_other_than(later), -1) << "the run stopped after one step";

  type(XK_Escape);
  expect_ends_with_success();
}

// A click turns scrub mode on, and each pointer move then steps one frame: down forwards, up back. With the
// button pressed over the picture and held, moves outside the window still reach it and step.
TEST_F(ProgramOnWeston, ScrubsFrameByFrameAlsoWithTheButtonHeldOutsideTheWindow) {
  start_program();
  ASSERT_FALSE(wait_for_window().empty());
  wait_until_activated();
  Display& display = weston_->display();
  // Paused first, while the pointer hides nothing of the picture, so that the frame is known for sure.
  type(XK_period);
  std::this_thread::sleep_for(300ms);
  const auto shown = frames_shown();
  ASSERT_EQ(shown.size(), 1u);
  int frame = shown.front();
  const int x = client_.x + 400;
  int y = client_.y + 250;
  place_pointer_at(x, y);

  // Each move is expected to step once, and the picture to stay there.
  const auto expect_step = [&](int step, const char* what) {
    SCOPED_TRACE(what);
    const int wanted = (frame + step + frame_count) % frame_count;
    EXPECT_TRUE(comes_to_show(wanted, frame)) << "frame " << wanted << " after " << frame;
    std::this_thread::sleep_for(300ms);
    const auto matches = frames_shown();
    EXPECT_NE(std::ranges::find(matches, wanted), matches.end()) << "the picture moved on";
    frame = wanted;
  };
  click(display);
  move_pointer_to(x, y += 12);
  expect_step(1, "a move down in scrub mode");
  move_pointer_to(x, y -= 12);
  expect_step(-1, "a move up in scrub mode");

  // Out of the window with the button held: below it where the screen has room, else above it.
  press_button(display);
  const int direction = client_.y + client_height + 60 < WestonOnXvfb::output_height ? 1 : -1;
  y = direction > 0 ? client_.y + client_height + 20 : client_.y - 40;
  move_pointer_to(x, y);
  expect_step(direction, "the first move out of the window, held");
  move_pointer_to(x, y += 12 * direction);
  expect_step(direction, "a move outside the window, held");
  release_button(display);

  type(XK_Escape);
  expect_ends_with_success();
}

TEST_F(ProgramOnWeston, EndsWithSuccessOnADoubleClick) {
  start_program();
  ASSERT_FALSE(wait_for_window().empty());
  wait_until_activated();
  place_pointer_at(client_.x + 200, client_.y + 150);
  double_click(weston_->display(), weston_->output_window(), client_.x + 200, client_.y + 150);
  expect_ends_with_success();
}

TEST_F(ProgramOnWeston, HasATitleBarWhoseCloseButtonEndsItWithSuccess) {
  start_program();
  ASSERT_FALSE(wait_for_window().empty());
  wait_until_activated();
  // The title bar lies above the client area, with the close button at its right end.
  Display& display = weston_->display();
  place_pointer_at(client_.x + client_width - 16, client_.y - 12);
  // The decoration takes a button over the part it last saw the pointer move onto; the pointer is given a
  // moment to get there first.
  std::this_thread::sleep_for(300ms);
  click(display);
  expect_ends_with_success();
}

// The compositor dies under the playing program: as when the X server dies, one line naming the loss and a
// failure status, where SDL alone would make it a request to quit and the program would end as if closed.
TEST_F(ProgramOnWeston, EndsWithOneLineAndAFailureStatusWhenTheCompositorDies) {
  ASSERT_NO_FATAL_FAILURE(start_and_see_frame_zero());
  weston_->kill_compositor();
  const auto status = program_->wait_for_exit(exit_limit);
  ASSERT_TRUE(status.has_value()) << (program_->signalled()
                                          ? "killed by signal " + std::to_string(*program_->signalled())
                                          : std::string("still running"))
                                  << "; stderr: " << program_->read_stderr();
  EXPECT_EQ(*status, 1);
  EXPECT_EQ(program_->read_stderr(),
            "quillomat: lost the display: the Wayland compositor closed the connection\n");
}

}  // namespace
}  // namespace quillomat::test
