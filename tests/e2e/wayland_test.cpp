// The real program as a native Wayland client of weston nested in a private Xvfb (ProgramOnWeston): its
// frames, keys, pointer, title bar, the libraries it maps and the compositor's loss.
#include "tests/e2e/program_on_weston.h"

#include <X11/keysym.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/pointer_input.h"
#include "tests/support/mapped_files.h"
#include "tests/support/x_input.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

constexpr int frame_count = 48;

TEST_F(ProgramOnWeston, ShowsFrameZeroThenRunsPausesStepsRunsOnAndEndsOnEscape) {
  ASSERT_NO_FATAL_FAILURE(start_and_see_frame_zero());
  EXPECT_NE(next_frame_other_than(0), -1) << "the animation does not run";
  wait_until_activated();

  // '.' stops the start-up run and steps one frame forwards; the picture then stays.
  const int paused = pause_on_one_frame();
  ASSERT_NE(paused, -1) << "the picture did not come to rest on one frame after '.'";
  EXPECT_TRUE(keeps_showing(paused)) << "the picture moved after '.'";
  // '.' again steps one frame forwards (which may look like another frame) and stays there.
  type(XK_period);
  const int stepped = (paused + 1) % frame_count;
  EXPECT_TRUE(comes_to_show(stepped, paused))
      << "'.' did not step from frame " << paused << " to " << stepped;
  EXPECT_TRUE(keeps_showing(stepped)) << "the picture moved on from frame " << stepped << " after '.'";

  // '+' runs forwards again.
  type(XK_KP_Add);
  const int later = next_frame_other_than(stepped);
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
  int frame = pause_on_one_frame();
  ASSERT_NE(frame, -1) << "the picture did not come to rest on one frame after '.'";
  const int x = client_.x + 400;
  int y = client_.y + 250;
  place_pointer_at(x, y);

  // Each move is expected to step once, and the picture to stay there.
  const auto expect_step = [&](int step, const char* what) {
    SCOPED_TRACE(what);
    const int wanted = (frame + step + frame_count) % frame_count;
    EXPECT_TRUE(comes_to_show(wanted, frame)) << "frame " << wanted << " after " << frame;
    EXPECT_TRUE(keeps_showing(wanted)) << "the picture moved on from frame " << wanted;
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
  const Point close_button{client_.x + client_width - 16, client_.y - 12};
  // The decoration takes a button over the part it last saw the pointer move onto, and shows that part
  // lit once it has seen the pointer there: it is watched left of the pointer's image, for a while at
  // most (a theme may light nothing).
  const Point beside{close_button.x - 12, close_button.y};
  const RgbPicture before = picture_->screen();
  const auto lit = [&] {
    const RgbPicture now = picture_->screen();
    return !std::equal(before.pixel(beside.x, beside.y), before.pixel(beside.x, beside.y) + 3,
                       now.pixel(beside.x, beside.y));
  };
  place_pointer_at(close_button.x, close_button.y);
  for (const auto deadline = std::chrono::steady_clock::now() + 2s;
       std::chrono::steady_clock::now() < deadline && !lit(); std::this_thread::sleep_for(10ms)) {
  }
  click(display);
  expect_ends_with_success();
}

// The compositor dies under the playing program: as when the X server dies, one line naming the loss and a
// failure status, where SDL alone would make it a request to quit and the program would end as if closed.
TEST_F(ProgramOnWeston, EndsWithOneLineAndAFailureStatusWhenTheCompositorDies) {
  ASSERT_NO_FATAL_FAILURE(start_and_see_frame_zero());
  weston_->kill_compositor();
  const auto status = program_->wait_for_exit(exit_limit);
  ASSERT_TRUE(status.has_value()) << "the program " << program_->how_it_ended()
                                  << "; stderr: " << program_->read_stderr();
  EXPECT_EQ(*status, 1);
  EXPECT_EQ(program_->read_stderr(),
            "quillomat: lost the display: the Wayland compositor closed the connection\n");
}

// Whether a mapped file belongs to OpenGL or what brings it: EGL, GL and GLX with their dispatch, Mesa's
// drivers and the LLVM they compile shaders with. libgbm, a buffer allocator, is none of them.
bool is_gl_library(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  return name.starts_with("libEGL") || name.starts_with("libGL") || name.starts_with("libglapi") ||
         name.find("_dri.so") != std::string::npos || name.starts_with("libLLVM");
}

// The picture goes to the compositor in shared-memory buffers: no OpenGL, Mesa or LLVM in the process, once
// it runs.
TEST_F(ProgramOnWeston, MapsNoOpenGlLibraryWhileItPlays) {
  start_program();
  const auto first = wait_for_window();
  ASSERT_FALSE(first.empty());
  ASSERT_NE(next_frame_other_than(first.front()), -1) << "the animation does not run";
  std::vector<std::string> gl_libraries;
  std::ranges::copy_if(mapped_files(program_->pid()), std::back_inserter(gl_libraries), is_gl_library);
  EXPECT_TRUE(gl_libraries.empty()) << "mapped: " << testing::PrintToString(gl_libraries);
  type(XK_Escape);
  expect_ends_with_success();
}

}  // namespace
}  // namespace quillomat::test
