// The real program on a private X server: its window, the frames it shows, and how it ends.
// Xlib defines macros such as None and Bool that clash with the test framework's names: it comes first.
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string_view>
#include <thread>
#include <utility>

#include "quillomat/caption.h"
#include "tests/e2e/program_on_display.h"
#include "tests/support/child_process.h"
#include "tests/support/frame_matcher.h"
#include "tests/support/program_environment.h"
#include "tests/support/x_input.h"
#include "tests/support/x_window_finder.h"
#include "tests/support/xvfb_server.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

const std::string caption{quillomat::window_caption};
constexpr auto window_limit = 10s;
constexpr auto exit_limit = 5s;

// The program started on its own X server, with its window found (ProgramOnDisplay).
class ProgramSmoke : public testing::Test {
 protected:
  // The fixture member is built before SetUp runs, so the search for the window is already over
  // here. A window of 0 means the program ended early, and the fatal assertion keeps the test body
  // from running against it.
  void SetUp() override {
    ASSERT_NE(on_display_.window(), 0u) << "the program ended before it showed its window; program stderr: "
                                        << on_display_.program().read_stderr();
  }

  // The frames matching what the inner area shows, once it shows one; empty if it never does in time.
  std::vector<int> frames_shown(const std::vector<RgbPicture>& frames) {
    for (const auto deadline = std::chrono::steady_clock::now() + 3s;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
      const auto matches =
          matching_frames(read_shown_frame(on_display_.display(), on_display_.window()), frames);
      if (!matches.empty()) return matches;
    }
    return {};
  }

  void expect_ends_with_success() {
    ChildProcess& program = on_display_.program();
    // No status means the program did not exit by itself: signalled() then tells a crash from a
    // timeout. The ASSERT leaves only this helper, not the calling test, so callers use it as
    // their last step.
    const auto status = program.wait_for_exit(exit_limit);
    ASSERT_TRUE(status.has_value()) << (program.signalled() ? "killed by a signal" : "still running");
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(program.read_stderr(), "");
  }

  // The test framework builds a new fixture for each test, so each one has its own server and
  // program and may end the program as it likes.
  ProgramOnDisplay on_display_;
};

TEST_F(ProgramSmoke, OpensItsFixedWindowPlaysTheFramesPixelExactAndEndsOnEscape) {
  Display& display = on_display_.display();
  const Window window = on_display_.window();
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(&display, window, &attributes), 0);
  EXPECT_EQ(attributes.width, 512);
  EXPECT_EQ(attributes.height, 384);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_NE(XGetWMNormalHints(&display, window, &hints, &supplied), 0);
  // The size limits mean something only when their flags are set, so the flags are checked before
  // the values. Equal minimum and maximum then fix the size.
  EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize)) << "the window manager may resize it";
  EXPECT_EQ(hints.min_width, 512);
  EXPECT_EQ(hints.max_width, 512);
  EXPECT_EQ(hints.min_height, 384);
  EXPECT_EQ(hints.max_height, 384);

  const auto frames = decode_frame_files(QUILLOMAT_FRAME_DIR);
  const auto first = frames_shown(frames);
  ASSERT_FALSE(first.empty()) << "the inner area at (2, 2) never showed a frame pixel for pixel";
  // It plays: a moment later another frame is on screen.
  std::vector<int> later;
  // Whole lists are compared, so a step between two equal pictures does not count as a change. The
  // deadline is checked only between calls, and one call may itself take 3 s, so the loop can last
  // about 6 s.
  for (const auto deadline = std::chrono::steady_clock::now() + 3s;
       std::chrono::steady_clock::now() < deadline && (later.empty() || later == first);
       std::this_thread::sleep_for(50ms))
    later = frames_shown(frames);
  // Needed beside the next check: an empty list also differs from `first` and would pass there as
  // a change of picture.
  EXPECT_FALSE(later.empty());
  EXPECT_NE(later, first) << "the picture did not change";

  type_key(display, window, XK_Escape);
  expect_ends_with_success();
}

// With no window manager on the server, nothing holds the window to its size: SDL makes the window's surface
// anew at the new size, and the program draws on the new one.
TEST_F(ProgramSmoke, PlaysOnWhenTheWindowSystemResizesItsWindow) {
  Display& display = on_display_.display();
  const Window window = on_display_.window();
  const auto frames = decode_frame_files(QUILLOMAT_FRAME_DIR);
  ASSERT_FALSE(frames_shown(frames).empty()) << "no frame before the resize";
  XResizeWindow(&display, window, 600, 450);
  XSync(&display, False);
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(&display, window, &attributes), 0);
  ASSERT_EQ(attributes.width, 600) << "the server did not resize the window";

  // A program that failed on the new surface has closed its window by the time a frame is read from it.
  std::vector<int> first, later;
  try {
    first = frames_shown(frames);
    for (const auto deadline = std::chrono::steady_clock::now() + 3s;
         std::chrono::steady_clock::now() < deadline && (later.empty() || later == first);
         std::this_thread::sleep_for(50ms))
      later = frames_shown(frames);
  } catch (const std::exception& failure) {
    FAIL() << failure.what() << "; program stderr: " << on_display_.program().read_stderr();
  }
  ASSERT_FALSE(first.empty()) << "no frame after the resize";
  EXPECT_NE(later, first) << "the picture did not change after the resize";

  type_key(display, window, XK_Escape);
  expect_ends_with_success();
}

TEST_F(ProgramSmoke, EndsWithSuccessOnADoubleClick) {
  double_click(on_display_.display(), on_display_.window(), 200, 150);
  expect_ends_with_success();
}

TEST_F(ProgramSmoke, EndsWithSuccessWhenTheWindowSystemAsksItToClose) {
  request_close(on_display_.display(), on_display_.window());
  expect_ends_with_success();
}

// The processes whose environment holds `variable` ("NAME=value") exactly.
std::vector<std::string> processes_with(const std::string& variable) {
  std::vector<std::string> found;
  std::error_code error;
  // With the error code, a /proc that cannot be opened gives an empty walk instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    // Entries that are not processes, or whose environment cannot be read, give an empty text and
    // so never match.
    std::ifstream file(entry.path() / "environ", std::ios::binary);
    const std::string environ_text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The entries in environ end with a zero byte. Matching that byte on both sides keeps a mark
    // ending in 12 from matching one ending in 123; the first entry has no byte before it, hence
    // the separate starts_with.
    if (environ_text.starts_with(variable + '\0') ||
        environ_text.find('\0' + variable + '\0') != std::string::npos) {
      std::ifstream command(entry.path() / "cmdline", std::ios::binary);
      std::string line{std::istreambuf_iterator<char>(command), std::istreambuf_iterator<char>()};
      std::replace(line.begin(), line.end(), '\0', ' ');
      found.push_back(entry.path().filename().string() + ": " + line);
    }
  }
  return found;
}

// On an X server without a session bus, libdbus (under SDL) would start a bus of its own through
// dbus-launch, which outlives the program. Every process the run starts carries a mark in its environment;
// none may be left once the program has ended.
TEST(ProgramWithoutSessionBus, LeavesNoProcessOfItsOwnBehind) {
  if (!on_path("dbus-launch"))
    GTEST_SKIP() << "dbus-launch is not installed, so no session bus could be started here anyway";
  XvfbServer xvfb;
  char runtime_dir[] = "/tmp/quillomat-runtime-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so the path must be a writable array.
  ASSERT_NE(mkdtemp(runtime_dir), nullptr);
  auto environment = program_environment(xvfb.display_name());
  // An inherited bus address or runtime folder could lead the program to a session bus that
  // already runs, and then none would be started.
  std::erase_if(environment, [](const std::string& variable) {
    return variable.starts_with("XDG_RUNTIME_DIR=") || variable.starts_with("DBUS_SESSION_BUS_ADDRESS=");
  });
  environment.push_back(std::string("XDG_RUNTIME_DIR=") + runtime_dir);
  // Children inherit the environment, so the mark finds them even after their parent has gone.
  // Only the program is given it, so the X server, still running at the check, is not counted.
  const std::string mark = "QUILLOMAT_TEST_RUN=" + std::to_string(getpid()) + "-" + xvfb.display_name();
  environment.push_back(mark);
  {
    ChildProcess program({QUILLOMAT_PROGRAM}, environment, true);
    DisplayConnection display = open_display(xvfb.display_name());
    const auto window = wait_for_window(*display, caption, window_limit);
    ASSERT_TRUE(window.has_value()) << "program stderr: " << program.read_stderr();
    type_key(*display, *window, XK_Escape);
    const auto status = program.wait_for_exit(exit_limit);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
  }
  std::filesystem::remove_all(runtime_dir);
  // Comparing with an empty list, rather than asking empty(), makes a failure print the processes
  // left over.
  EXPECT_EQ(processes_with(mark), std::vector<std::string>{});
}

// A display number no X server on this machine listens on.
std::string dead_x_display() {
  // Goes by the socket files: if X4900 exists and X4901 does not, the result is ":4901". Nothing
  // reserves the number.
  for (int number = 4900;; ++number)
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
      return ":" + std::to_string(number);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct NoDisplayCase {
  const char* name;
  // The variables the program gets beyond its usual environment; "{runtime}" stands for a private runtime
  // folder, "{dead}" for an X display that no server answers.
  std::vector<std::string> variables;
  // Words the one line must hold.
  std::vector<std::string> words;
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) {
  *os << c.name;
}

class ProgramWithoutDisplay : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(ProgramWithoutDisplay, SaysWhatItTriedInOneLineAndExitsWithFailure) {
  char runtime_dir[] = "/tmp/quillomat-runtime-XXXXXX";
  ASSERT_NE(mkdtemp(runtime_dir), nullptr);
  const std::string dead = dead_x_display();
  auto environment = program_environment("");
  // Both are removed so that the case alone decides whether they are set; one case depends on
  // having no runtime folder at all.
  std::erase_if(environment, [](const std::string& variable) {
    return variable.starts_with("XDG_RUNTIME_DIR=") || variable.starts_with("SDL_VIDEODRIVER=");
  });
  // Serves the variables and the expected words alike, so the message must name the very folder
  // and display the program was given. Only the first occurrence of each placeholder is replaced.
  auto expand = [&](std::string text) {
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"{runtime}", runtime_dir}, {"{dead}", dead}})
      if (const auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
    return text;
  };
  for (const auto& variable : GetParam().variables)
    environment.push_back(expand(variable));
  ChildProcess program({QUILLOMAT_PROGRAM}, environment, true);
  const auto status = program.wait_for_exit(10s);
  // Removed before the assertions, since a fatal one would return and leave the folder behind.
  std::filesystem::remove_all(runtime_dir);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 1);
  const auto message = program.read_stderr();
  // Must come before the next check: for an empty message size() - 1 wraps round to npos, which is
  // also what find returns, and the comparison would pass.
  ASSERT_FALSE(message.empty());
  // The first newline must be the last character, which rules out both a second line and a missing
  // line end.
  EXPECT_EQ(message.find('\n'), message.size() - 1) << "not exactly one line: " << message;
  EXPECT_TRUE(message.starts_with("quillomat: no display: ")) << message;
  for (const auto& word : GetParam().words)
    EXPECT_NE(message.find(expand(word)), std::string::npos)
        << "no \"" << expand(word) << "\" in: " << message;
}

// The words are looked for one by one, in no set order. The case with both displays missing
// expects both attempts in the same line.
INSTANTIATE_TEST_SUITE_P(
    EveryWayToHaveNone, ProgramWithoutDisplay,
    testing::Values(
        NoDisplayCase{
            "no_variables", {"XDG_RUNTIME_DIR={runtime}"}, {"neither DISPLAY nor WAYLAND_DISPLAY is set"}},
        NoDisplayCase{"no_variables_nor_runtime_dir", {}, {"neither DISPLAY nor WAYLAND_DISPLAY is set"}},
        NoDisplayCase{"dead_x_server", {"DISPLAY={dead}"}, {"X server at DISPLAY={dead} did not answer"}},
        NoDisplayCase{
            "missing_wayland_socket",
            {"WAYLAND_DISPLAY=quillomat-missing", "XDG_RUNTIME_DIR={runtime}"},
            {"no Wayland compositor", "WAYLAND_DISPLAY=quillomat-missing", "{runtime}/quillomat-missing"}},
        NoDisplayCase{"wayland_socket_without_runtime_dir",
                      {"WAYLAND_DISPLAY=wayland-0"},
                      {"WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR is not"}},
        NoDisplayCase{"both_missing",
                      {"DISPLAY={dead}", "WAYLAND_DISPLAY=quillomat-missing", "XDG_RUNTIME_DIR={runtime}"},
                      {"DISPLAY={dead}", "WAYLAND_DISPLAY=quillomat-missing"}},
        NoDisplayCase{"driver_that_shows_nothing",
                      {"SDL_VIDEODRIVER=offscreen", "XDG_RUNTIME_DIR={runtime}"},
                      {"SDL_VIDEODRIVER=offscreen shows no window"}}),
    [](const testing::TestParamInfo<NoDisplayCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillomat::test
