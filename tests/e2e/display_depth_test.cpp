// The program on an X display of 16 bits a pixel, whose windows take a pixel format the program does not
// draw in: the window shows the frames all the same, converted as they are sent.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/e2e/program_on_display.h"
#include "tests/support/child_process.h"
#include "tests/support/frame_matcher.h"
#include "tests/support/reference_frames.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

// A picture as a display of 5, 6 and 5 bits for red, green and blue shows it, read back at 8 bits each: each
// channel cut to its top bits, then spread over 0 .. 255 again.
RgbPicture as_16_bit_display_shows(const RgbPicture& picture) {
  RgbPicture shown = picture;
  for (std::size_t i = 0; i < shown.rgb.size(); ++i) {
    const int bits = i % 3 == 1 ? 6 : 5;
    const int top = shown.rgb[i] >> (8 - bits);
    shown.rgb[i] = static_cast<unsigned char>(top * 255 / ((1 << bits) - 1));
  }
  return shown;
}

TEST(ProgramOnA16BitDisplay, ShowsTheFramesConvertedToTheDisplaysPixels) {
  ProgramOnDisplay on_display({}, {}, {}, 16);
  ChildProcess& program = on_display.program();
  ASSERT_NE(on_display.window(), 0u) << "no window; program stderr: " << program.read_stderr();

  // The start-up run moves a frame every 50 ms: read until the picture is one of the first frames.
  const auto frames = decode_frame_files(QUILLOMAT_FRAME_DIR);
  std::vector<RgbPicture> shown_frames;
  for (const auto& frame : frames)
    shown_frames.push_back(as_16_bit_display_shows(frame));
  std::vector<int> matches;
  for (const auto deadline = std::chrono::steady_clock::now() + 5s;
       matches.empty() && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(10ms))
    matches = matching_frames(read_shown_frame(on_display.display(), on_display.window()), shown_frames);
  EXPECT_FALSE(matches.empty()) << "the window never showed a frame";
  EXPECT_TRUE(program.running()) << program.read_stderr();
}

}  // namespace
}  // namespace quillomat::test
