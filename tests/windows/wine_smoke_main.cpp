// Runs the Windows build of the program under Wine on a private X server and checks it as a user would see
// it, through real key presses sent with XTest and the picture read back pixel by pixel.
//   quillomat-wine-smoke smoke     EXE FRAME_DIR WINEPREFIX
//   quillomat-wine-smoke failure   EXE FRAME_DIR WINEPREFIX
//   quillomat-wine-smoke installer INSTALLER FRAME_DIR WINEPREFIX
//   quillomat-wine-smoke measure   EXE FRAME_DIR WINEPREFIX SECONDS
// smoke: the window, its caption and size, the picture, pause, step, run and Escape. failure: a start-up
// failure in a message box and on stderr. installer: a silent
// install, the installed program started, a silent uninstall. measure: processor time and memory of the
// program at the default and the fastest speed. Prints what it checked; ends with status 0 when all held.
// Xlib's macros clash with nothing here, but it still comes before the rest.
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "quillomat/caption.h"
#include "tests/support/child_process.h"
#include "tests/support/frame_matcher.h"
#include "tests/support/reference_frames.h"
#include "tests/support/x_input.h"
#include "tests/support/x_window_finder.h"
#include "tests/support/xvfb_server.h"
#include "tests/windows/wine_prefix.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string caption{quillomat::window_caption};
// Wine's first start of a program in a prefix loads a great deal; later starts take a second or two.
constexpr auto window_limit = 120s;
constexpr auto frame_limit = 10s;
constexpr auto exit_limit = 20s;
// The picture is at rest once it has stayed the same for twice the slowest turn (0.3 s, with the pointer at
// the bottom right of the picture): running, it changes at least once a turn.
constexpr auto rest_span = 600ms;
// How long a paused picture is watched for a change.
constexpr auto stay_span = 500ms;
constexpr int frame_count = 48;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void check(bool condition, const std::string& what) {
  if (!condition) throw Failure(what);
  std::printf("ok: %s\n", what.c_str());
  std::fflush(stdout);
}

std::string list(const std::vector<int>& indexes) {
  std::string text;
  for (const int index : indexes)
    text += (text.empty() ? "" : ",") + std::to_string(index);
  return "{" + text + "}";
}

// A picture the inner area showed, and the frames it equals pixel for pixel.
struct Shown {
  RgbPicture picture;
  std::vector<int> frames;
};

// The program under Wine on its own X server, with its window found.
class ProgramUnderWine {
 public:
  // Starts the program and waits for its window, captioned `expected`; `extra` is added to its environment.
  ProgramUnderWine(const WinePrefix& prefix, const std::string& exe, const std::string& expected = caption,
                   const std::vector<std::string>& extra = {}) {
    auto environment = prefix.environment(server_.display_name());
    environment.insert(environment.end(), extra.begin(), extra.end());
    program_ = std::make_unique<ChildProcess>(std::vector<std::string>{"wine", exe}, environment, true);
    display_ = open_display(server_.display_name());
    const auto found = wait_for_program_window(*display_, expected, *program_, window_limit);
    if (!found)
      throw Failure("the program ended before it showed a window; its stderr: " + program_->read_stderr());
    window_ = *found;
  }

  Display& display() { return *display_; }
  Window window() const { return window_; }
  ChildProcess& program() { return *program_; }

  // The inner area at (2, 2), once it shows a whole frame: a grab that caught a frame half drawn matches
  // none and is taken again.
  std::optional<Shown> grab_frame(const std::vector<RgbPicture>& frames) {
    for (const auto deadline = Clock::now() + frame_limit; Clock::now() < deadline;
         std::this_thread::sleep_for(20ms)) {
      Shown shown{read_shown_frame(*display_, window_), {}};
      shown.frames = matching_frames(shown.picture, frames);
      if (!shown.frames.empty()) return shown;
    }
    return std::nullopt;
  }

  Shown require_frame(const std::vector<RgbPicture>& frames, const std::string& when) {
    auto shown = grab_frame(frames);
    if (!shown) throw Failure("the inner area at (2, 2) showed no frame pixel for pixel " + when);
    return *shown;
  }

  // The picture once it has come to rest: the same frame on every grab for rest_span, within frame_limit.
  Shown require_rest(const std::vector<RgbPicture>& frames, const std::string& when) {
    Shown resting = require_frame(frames, when);
    auto since = Clock::now();
    for (const auto deadline = since + frame_limit; Clock::now() < deadline;
         std::this_thread::sleep_for(20ms)) {
      Shown now = require_frame(frames, when);
      if (now.picture.rgb != resting.picture.rgb) {
        resting = std::move(now);
        since = Clock::now();
      } else if (Clock::now() - since >= rest_span) {
        return resting;
      }
    }
    throw Failure("the picture did not come to rest " + when + " (last frame " + list(resting.frames) + ")");
  }

  // The first frame shown other than `from` within `span`, or none when the picture stayed.
  std::optional<Shown> change_within(const RgbPicture& from, const std::vector<RgbPicture>& frames,
                                     Clock::duration span, const std::string& when) {
    for (const auto deadline = Clock::now() + span; Clock::now() < deadline;
         std::this_thread::sleep_for(20ms)) {
      Shown now = require_frame(frames, when);
      if (now.picture.rgb != from.rgb) return now;
    }
    return std::nullopt;
  }

  void type(KeySym key) { type_key(*display_, window_, key); }

  int wait_for_exit() {
    const auto status = program_->wait_for_exit(exit_limit);
    if (!status)
      throw Failure(program_->signalled() ? "the program was killed by a signal" : "the program did not end");
    return *status;
  }

 private:
  XvfbServer server_;
  std::unique_ptr<ChildProcess> program_;
  DisplayConnection display_;
  Window window_ = 0;
};

bool follows(const std::vector<int>& before, const std::vector<int>& after, int most) {
  for (const int b : before)
    for (const int a : after) {
      const int step = (a - b + frame_count) % frame_count;
      if (step >= 1 && step <= most) return true;
    }
  return false;
}

void check_window(ProgramUnderWine& run) {
  XWindowAttributes attributes{};
  check(XGetWindowAttributes(&run.display(), run.window(), &attributes) != 0, "the window's attributes");
  check(attributes.width == 512 && attributes.height == 384,
        "a window captioned exactly \"" + caption + "\" with a 512 x 384 client area (is " +
            std::to_string(attributes.width) + " x " + std::to_string(attributes.height) + ")");
  XSizeHints hints{};
  long supplied = 0;
  check(XGetWMNormalHints(&run.display(), run.window(), &hints, &supplied) != 0 &&
            (hints.flags & PMinSize) != 0 && (hints.flags & PMaxSize) != 0 && hints.min_width == 512 &&
            hints.max_width == 512 && hints.min_height == 384 && hints.max_height == 384,
        "a fixed size: the window manager is told 512 x 384 at least and at most");
}

// The window as it should be, with a frame of the animation in it pixel for pixel.
void check_start(ProgramUnderWine& run, const std::vector<RgbPicture>& frames) {
  check_window(run);
  const Shown first = run.require_frame(frames, "after the start");
  check(true, "the picture at (2, 2) is frame " + list(first.frames) + " pixel for pixel");
}

void check_ends_on_escape(ProgramUnderWine& run) {
  run.type(XK_Escape);
  const int status = run.wait_for_exit();
  check(status == 0, "Escape ends the program with status 0 (is " + std::to_string(status) + ")");
}

void smoke(const std::string& exe, const std::vector<RgbPicture>& frames, const WinePrefix& prefix) {
  ProgramUnderWine run(prefix, exe);
  check_start(run, frames);

  // '.' during the first run steps one frame and stops: the picture comes to rest, and stays.
  run.type(XK_period);
  const Shown paused = run.require_rest(frames, "after '.'");
  const auto moved = run.change_within(paused.picture, frames, stay_span, "after '.'");
  check(!moved, "'.' pauses: the picture comes to rest on frame " + list(paused.frames) +
                    " and stays for 0.5 s" + (moved ? " (it moved on to " + list(moved->frames) + ")" : ""));

  // '.' again steps one frame forwards and stays there.
  run.type(XK_period);
  const auto stepped = run.change_within(paused.picture, frames, frame_limit, "after the second '.'");
  check(stepped && follows(paused.frames, stepped->frames, 1),
        "'.' again steps one frame: " + list(paused.frames) + " -> " +
            (stepped ? list(stepped->frames) : std::string("no change")));
  const auto stepped_on = run.change_within(stepped->picture, frames, stay_span, "after the step");
  check(!stepped_on, "and stays there for 0.5 s" +
                         (stepped_on ? " (it moved on to " + list(stepped_on->frames) + ")" : std::string()));

  // '+' runs forwards: the picture keeps moving on, frame after frame.
  run.type(XK_KP_Add);
  std::vector<int> last = stepped->frames;
  int moves = 0;
  for (const auto deadline = Clock::now() + frame_limit; Clock::now() < deadline && moves < 5;) {
    const Shown now = run.require_frame(frames, "while running after '+'");
    if (now.frames == last) continue;
    if (!follows(last, now.frames, 8))
      throw Failure("after '+' the picture went from frame " + list(last) + " to " + list(now.frames) +
                    ", not forwards");
    last = now.frames;
    ++moves;
  }
  check(moves == 5, "'+' runs forwards: five moves forwards in a row, the last to frame " + list(last));

  check_ends_on_escape(run);
}

void starts(const std::string& exe, const std::vector<RgbPicture>& frames, const WinePrefix& prefix) {
  ProgramUnderWine run(prefix, exe);
  check_start(run, frames);
  check_ends_on_escape(run);
}

// A failure at start shows its one line in a message box as well as on stderr, and the program ends with
// status 1 once the box is closed. SDL is made to pick a video driver that shows no window.
void failure(const std::string& exe, const WinePrefix& prefix) {
  ProgramUnderWine run(prefix, exe, "Quillomat", {"SDL_VIDEODRIVER=dummy"});
  check(true, "a start without a display shows a message box captioned Quillomat");
  std::string message;
  for (const auto deadline = Clock::now() + frame_limit;
       Clock::now() < deadline && message.find('\n') == std::string::npos; std::this_thread::sleep_for(20ms))
    message = run.program().read_stderr();
  const std::string line = message.substr(0, message.find('\n') + 1);
  check(line.rfind("quillomat: no display: ", 0) == 0,
        "and writes the line on stderr: " + line.substr(0, line.size() - 1));
  run.type(XK_Return);
  const int status = run.wait_for_exit();
  check(status == 1, "closing the box ends the program with status 1 (is " + std::to_string(status) + ")");
}

void installer(const std::string& setup, const std::vector<RgbPicture>& frames, const WinePrefix& prefix) {
  const std::string folder = prefix.unix_path("C:\\Program Files\\Quillomat");
  const std::string menu =
      prefix.unix_path("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Quillomat");
  std::filesystem::remove_all(folder);
  std::filesystem::remove_all(menu);
  const int installed = prefix.run({"wine", setup, "/S"}, "");
  check(installed == 0, "the installer ends with status 0 when run silently with /S");
  check(std::filesystem::is_regular_file(folder + "/quillomat.exe"),
        "it installs C:\\Program Files\\Quillomat\\quillomat.exe");
  check(std::filesystem::is_regular_file(folder + "/Uninstall.exe"), "with an uninstaller beside it");
  check(std::filesystem::is_regular_file(menu + "/Quillomat.lnk"), "and a Start-menu entry Quillomat");

  starts("C:\\Program Files\\Quillomat\\quillomat.exe", frames, prefix);

  const int removed = prefix.run({"wine", "C:\\Program Files\\Quillomat\\Uninstall.exe", "/S"}, "");
  check(removed == 0, "the uninstaller ends with status 0 when run silently with /S");
  check(!std::filesystem::exists(folder + "/quillomat.exe") && !std::filesystem::exists(folder),
        "it removes the program and its folder");
  check(!std::filesystem::exists(menu), "and the Start-menu entry");
}

// Processor time (user + system) and resident memory of a process, from /proc.
struct Usage {
  double cpu_seconds = 0;
  long resident_kib = 0;
};

Usage usage_of(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) throw std::runtime_error("cannot read /proc/" + std::to_string(pid));
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  Usage usage;
  unsigned long long user = 0;
  unsigned long long system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  usage.cpu_seconds = static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) usage.resident_kib = std::stol(line.substr(6));
  return usage;
}

// The wineserver of the prefix: every Wine program's calls into the system go through it, so its processor
// time is part of what the program costs under Wine.
std::optional<pid_t> wineserver_of(const WinePrefix& prefix) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    if (!std::getline(comm, command) || command.rfind("wineserver", 0) != 0) continue;
    std::ifstream environ_file(entry.path() / "environ", std::ios::binary);
    const std::string environment((std::istreambuf_iterator<char>(environ_file)),
                                  std::istreambuf_iterator<char>());
    if (environment.find(std::string("WINEPREFIX=") + prefix.path() + '\0') != std::string::npos)
      return static_cast<pid_t>(std::stol(name));
  }
  return std::nullopt;
}

void measure(const std::string& exe, const std::vector<RgbPicture>& frames, const WinePrefix& prefix,
             int seconds) {
  ProgramUnderWine run(prefix, exe);
  (void)run.require_frame(frames, "after the start");
  const auto server = wineserver_of(prefix);
  if (!server) throw Failure("found no wineserver for the prefix");
  const auto sample = [&](const char* speed) {
    std::this_thread::sleep_for(2s);  // settle at the new speed
    const Usage before = usage_of(run.program().pid());
    const Usage server_before = usage_of(*server);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const Usage after = usage_of(run.program().pid());
    const Usage server_after = usage_of(*server);
    std::printf(
        "measure: %s speed: program %.1f%% of one core, resident memory %.1f MiB; wineserver %.1f%% of "
        "one core; over %d s\n",
        speed, 100.0 * (after.cpu_seconds - before.cpu_seconds) / seconds,
        static_cast<double>(after.resident_kib) / 1024.0,
        100.0 * (server_after.cpu_seconds - server_before.cpu_seconds) / seconds, seconds);
    std::fflush(stdout);
  };
  // The pointer away from the window: the start speed.
  move_pointer(run.display(), run.window(), -100, -100);
  sample("default");
  // Near the picture's top-left corner the speed is the fastest: one frame per refresh.
  move_pointer(run.display(), run.window(), 3, 3);
  sample("fastest");
  run.type(XK_Escape);
  check(run.wait_for_exit() == 0, "Escape ends the program with status 0");
}

int run_main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 4 || (args[0] == "measure" && args.size() != 5) ||
      (args[0] != "measure" && args.size() != 4)) {
    std::fprintf(stderr, "usage: %s smoke|failure|installer|measure EXE FRAME_DIR WINEPREFIX [SECONDS]\n",
                 argv[0]);
    return 2;
  }
  const std::string& mode = args[0];
  const auto frames = decode_frame_files(args[2]);
  const WinePrefix prefix(args[3]);
  if (mode == "smoke") {
    smoke(args[1], frames, prefix);
  } else if (mode == "failure") {
    failure(args[1], prefix);
  } else if (mode == "installer") {
    installer(args[1], frames, prefix);
  } else if (mode == "measure") {
    measure(args[1], frames, prefix, std::stoi(args[4]));
  } else {
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
  }
  std::printf("wine %s: all checks passed\n", mode.c_str());
  return 0;
}

}  // namespace
}  // namespace quillomat::test

int main(int argc, char** argv) {
  try {
    return quillomat::test::run_main(argc, argv);
  } catch (const std::exception& failure) {
    std::printf("FAILED: %s\n", failure.what());
    return 1;
  }
}
