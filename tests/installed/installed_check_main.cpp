// Starts an installed Quillomat on a private X server and checks it as a user first meets it: the window
// with its exact caption, frame 0 shown pixel for pixel, the picture moving on, and Escape ending it with
// status 0 and nothing on stderr. Prints what it saw; the exit status says whether all held.
//   quillomat-installed-check FRAME_DIR COMMAND...
// Xlib defines macros such as None and Bool: it comes first.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "quillomat/caption.h"
#include "tests/support/child_process.h"
#include "tests/support/frame_matcher.h"
#include "tests/support/x_input.h"
#include "tests/support/x_window_finder.h"
#include "tests/support/xvfb_server.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

const std::string caption{quillomat::window_caption};

// Every frame the inner area matched, in the order seen, watched until frame 0 has been seen and the picture
// has moved on from it, or for `limit`: frame 0 comes back once in every pass through the animation, and each
// frame stays up for a turn (50 ms at the start speed).
std::vector<int> frames_seen(Display& display, Window window, const std::vector<RgbPicture>& frames,
                             std::chrono::milliseconds limit) {
  std::vector<int> seen;
  bool moved_on_from_zero = false;
  for (const auto deadline = std::chrono::steady_clock::now() + limit;
       !moved_on_from_zero && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(5ms)) {
    const auto matches = matching_frames(read_shown_frame(display, window), frames);
    if (matches.size() == 1 && (seen.empty() || seen.back() != matches.front())) {
      moved_on_from_zero = !seen.empty() && seen.back() == 0;
      seen.push_back(matches.front());
    }
  }
  return seen;
}

int check(const std::string& frame_dir, const std::vector<std::string>& command) {
  const auto frames = decode_frame_files(frame_dir);
  XvfbServer server;
  ChildProcess program(command, {"DISPLAY=" + server.display_name()}, true);
  auto display = open_display(server.display_name());
  const auto window = wait_for_window(*display, caption, 20s);
  if (!window) {
    std::cerr << "no window captioned exactly \"" << caption
              << "\"; program stderr: " << program.read_stderr();
    return 1;
  }
  std::cout << "window: \"" << caption << "\"\n";

  // A pass through the whole animation takes 2.4 s at the start speed; the limit leaves room for a loaded
  // machine.
  const auto seen = frames_seen(*display, *window, frames, 20s);
  std::cout << "frames seen, in order:";
  for (const int frame : seen)
    std::cout << ' ' << frame;
  std::cout << '\n';
  if (std::find(seen.begin(), seen.end(), 0) == seen.end()) {
    std::cerr << "frame 0 was never shown pixel for pixel\n";
    return 1;
  }
  if (seen.size() < 2) {
    std::cerr << "the picture did not move on\n";
    return 1;
  }

  type_key(*display, *window, XK_Escape);
  const auto status = program.wait_for_exit(10s);
  if (!status) {
    std::cerr << (program.signalled() ? "the program was killed by a signal"
                                      : "the program ran on after Escape")
              << '\n';
    return 1;
  }
  const auto errors = program.read_stderr();
  std::cout << "Escape: status " << *status << ", stderr \"" << errors << "\"\n";
  return *status == 0 && errors.empty() ? 0 : 1;
}

}  // namespace
}  // namespace quillomat::test

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: quillomat-installed-check FRAME_DIR COMMAND...\n";
    return 2;
  }
  try {
    return quillomat::test::check(argv[1], std::vector<std::string>(argv + 2, argv + argc));
  } catch (const std::exception& error) {
    std::cerr << "quillomat-installed-check: " << error.what() << '\n';
    return 1;
  }
}
