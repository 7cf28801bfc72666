#pragma once

// Xlib's macros clash with the test framework's names: the framework comes first.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/composited_picture.h"
#include "tests/support/child_process.h"

namespace quillomat::test {

// The real program as a native client of a Wayland compositor nested in an X server, its picture read back
// from the X screen where the compositor composited it. Each compositor's fixture derives from this one,
// starts its compositor in SetUp and says how the program is started on it.
class ProgramOnCompositor : public testing::Test {
 protected:
  static constexpr std::chrono::seconds window_limit{15};
  static constexpr std::chrono::seconds exit_limit{5};

  // The program and the picture go before the compositor and its X server, which the derived fixture holds.
  void TearDown() override {
    program_.reset();
    picture_.reset();
  }

  // Starts the program on the compositor, as the fixture does.
  virtual void start_program() = 0;

  // Starts the program in `environment`. A program started before is gone, and so is its window from the
  // screen, before the next one starts: its last picture is no picture of the next.
  void launch(const std::vector<std::string>& environment);

  // Waits for the window to appear on the screen; returns the frames its first picture matches. The screen
  // it was first seen on is kept in first_screen_.
  std::vector<int> wait_for_window();

  // Starts the program until its first picture is seen: it must be frame 0, pixel for pixel. A first picture
  // that is a later frame means the test looked too late, which is no fault of the program.
  void start_and_see_frame_zero();

  // The frames matching what the inner area shows now (leaving out the pointer's square where it is over
  // the window).
  std::vector<int> frames_shown();

  // Whether the inner area comes to show `wanted` in time, and no longer `other`.
  bool comes_to_show(int wanted, int other, std::chrono::milliseconds limit = std::chrono::seconds(3));

  // The one frame the inner area shows once it settles on one that differs from `other` (any, when -1); -1
  // when it does not in time.
  int next_frame_other_than(int other, std::chrono::milliseconds limit = std::chrono::seconds(3));

  // The frames shown once the picture has come to rest (empty when it does not), and whether it then keeps
  // showing a frame (picture_rest.h).
  std::vector<int> picture_at_rest();
  bool keeps_showing(int frame);

  // The program ends by itself in time, with status 0 and nothing on stderr.
  void expect_ends_with_success();

  std::unique_ptr<CompositedPicture> picture_;
  std::unique_ptr<ChildProcess> program_;
  Point client_;
  RgbPicture first_screen_;
  // Where the pointer was last put over the window, for a compositor that draws it into the picture.
  std::optional<Point> pointer_;
};

}  // namespace quillomat::test
