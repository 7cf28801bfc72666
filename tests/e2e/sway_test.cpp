// The real program as a native Wayland client of sway nested in a private Xvfb: its toplevel as sway's
// tree shows it (title, app_id, size, sway's own title bar), the picture read back from the X screen where
// sway composited it, and Escape.
#include "tests/e2e/program_on_compositor.h"

#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "quillomat/caption.h"
#include "tests/support/program_environment.h"
#include "tests/support/sway_on_xvfb.h"
#include "tests/support/x_input.h"

namespace quillomat::test {

void PrintTo(const SwayRect& rect, std::ostream* os) {
  *os << rect.width << " x " << rect.height << " at (" << rect.x << ", " << rect.y << ")";
}

namespace {

using namespace std::chrono_literals;

const std::string caption{quillomat::window_caption};
// How long sway's answer is watched for a change of size after a resize.
constexpr auto resize_watch = 1s;

class ProgramOnSway : public ProgramOnCompositor {
 protected:
  void SetUp() override {
    if (!SwayOnXvfb::available()) GTEST_SKIP() << "sway is not installed, so there is no sway to test on";
    sway_ = std::make_unique<SwayOnXvfb>();
    picture_ = std::make_unique<CompositedPicture>(sway_->display());
  }

  void start_program() override {
    launch(wayland_program_environment(sway_->socket_name(), sway_->runtime_dir()));
  }

  // Starts the program and waits until its window in sway's tree is as `settled` wants it, or, by the
  // deadline, as it was last.
  std::optional<SwayView> start_and_wait_for_view(const std::function<bool(const SwayView&)>& settled) {
    start_program();
    return sway_->wait_for_view(*program_, settled, window_limit);
  }

  void type(KeySym key) { type_key(sway_->display(), sway_->output_window(), key); }

  std::unique_ptr<SwayOnXvfb> sway_;
};

bool is_the_picture_size(const SwayRect& rect) {
  return rect.width == client_width && rect.height == client_height;
}

TEST_F(ProgramOnSway, ItsToplevelHasTheCaptionItsAppIdAndSwaysOwnTitleBar) {
  const auto found = start_and_wait_for_view([](const SwayView& view) {
    return view.name == caption && view.app_id == "org.quillomat.quillomat" && view.border == "normal" &&
           view.deco_rect.height > 0 && is_the_picture_size(view.geometry);
  });
  ASSERT_TRUE(found.has_value()) << "sway's tree holds no window of the program";
  const SwayView& view = *found;
  EXPECT_EQ(view.name, caption);
  EXPECT_EQ(view.app_id, "org.quillomat.quillomat");
  // sway's title bar, and none of the program's own: the content is the picture alone.
  EXPECT_EQ(view.border, "normal") << "sway draws no title bar on the window";
  EXPECT_GT(view.deco_rect.height, 0) << "sway draws no title bar on the window";
  EXPECT_EQ(view.geometry.width, client_width) << "the content is not the picture alone";
  EXPECT_EQ(view.geometry.height, client_height) << "the content is not the picture alone";
}

// A toplevel whose least size is its greatest is floated by sway at that size; asked to resize it, sway
// may make the container larger, but the content stays the picture's size.
TEST_F(ProgramOnSway, IsAFixedSizeWindowThatKeepsItsSizeWhenSwayResizesIt) {
  const auto found = start_and_wait_for_view(
      [](const SwayView& view) { return view.type == "floating_con" && is_the_picture_size(view.geometry); });
  ASSERT_TRUE(found.has_value()) << "sway's tree holds no window of the program";
  const SwayView& view = *found;
  EXPECT_EQ(view.type, "floating_con") << "sway tiled the window: its least size is not its greatest";
  EXPECT_EQ(view.geometry.width, client_width);
  EXPECT_EQ(view.geometry.height, client_height);

  std::string error;
  ASSERT_TRUE(sway_->run_command("[pid=" + std::to_string(program_->pid()) + "] resize set 700 500", error))
      << error;
  for (const auto end = std::chrono::steady_clock::now() + resize_watch;
       std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(20ms)) {
    const auto now = sway_->view_of(program_->pid());
    ASSERT_TRUE(now.has_value()) << "the window went; the program " << program_->how_it_ended();
    ASSERT_EQ(now->geometry.width, client_width)
        << "the content was resized to " << testing::PrintToString(now->geometry);
    ASSERT_EQ(now->geometry.height, client_height)
        << "the content was resized to " << testing::PrintToString(now->geometry);
  }
  EXPECT_TRUE(program_->running()) << program_->read_stderr();
}

TEST_F(ProgramOnSway, ShowsFrameZeroInItsWindowThenRunsAndEndsOnEscape) {
  ASSERT_NO_FATAL_FAILURE(start_and_see_frame_zero());
  const auto view = sway_->wait_for_view(
      *program_, [](const SwayView&) { return true; }, window_limit);
  ASSERT_TRUE(view.has_value()) << "sway's tree holds no window of the program";
  // The picture lies in the window's content, where sway's tree puts it.
  const int left = view->rect.x + view->window_rect.x;
  const int top = view->rect.y + view->window_rect.y;
  EXPECT_GE(client_.x, left);
  EXPECT_GE(client_.y, top);
  EXPECT_LE(client_.x + client_width, left + view->window_rect.width);
  EXPECT_LE(client_.y + client_height, top + view->window_rect.height);
  EXPECT_NE(next_frame_other_than(0), -1) << "the animation does not run";

  type(XK_Escape);
  expect_ends_with_success();
}

}  // namespace
}  // namespace quillomat::test
