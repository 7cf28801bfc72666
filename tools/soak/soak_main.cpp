// Soak run: the program on a private X server under random real input for a given time, its memory and
// processor use sampled every second. Keys (never Escape), pointer motion inside the window and, with the
// button held, outside it, and single clicks spaced beyond the double-click time. At the end Escape must end
// it with status 0.
//
//   quillomat-soak PROGRAM SECONDS SAMPLES.csv
//
// The samples file has one line a second: seconds since start, resident memory in KiB, processor use over
// that second in percent of one core. Exits 0 when the program lasted the whole run and ended on Escape.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "quillomat/caption.h"
#include "tests/support/child_process.h"
#include "tests/support/program_environment.h"
#include "tests/support/x_input.h"
#include "tests/support/x_window_finder.h"
#include "tests/support/xvfb_server.h"

namespace quillomat::soak {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string caption{quillomat::window_caption};
constexpr int client_width = 512;
constexpr int client_height = 384;
// Beyond any double-click time: two presses never make a double click.
constexpr auto press_spacing = 1500ms;

// Every key of the table but Escape, and a few that do nothing.
constexpr KeySym keys[] = {XK_KP_Add, XK_KP_Subtract, XK_KP_Divide, XK_KP_Multiply, XK_comma, XK_period,
                           XK_space,  XK_minus,       XK_a,         XK_7,           XK_Return};

struct ProcessUse {
  long resident_kib = 0;
  long long cpu_ns = 0;  // time spent on a processor
};

ProcessUse process_use(pid_t pid) {
  ProcessUse use;
  const std::string dir = "/proc/" + std::to_string(pid);
  std::ifstream status(dir + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) use.resident_kib = std::stol(line.substr(6));
  std::ifstream schedstat(dir + "/schedstat");
  if (!(schedstat >> use.cpu_ns)) throw std::runtime_error("cannot read " + dir + "/schedstat");
  return use;
}

void fake_button(Display& display, bool pressed) {
  if (XTestFakeButtonEvent(&display, Button1, pressed ? True : False, CurrentTime) == 0)
    throw std::runtime_error("XTestFakeButtonEvent failed");
  XSync(&display, False);
}

void fake_root_motion(Display& display, int x, int y) {
  if (XTestFakeMotionEvent(&display, DefaultScreen(&display), x, y, CurrentTime) == 0)
    throw std::runtime_error("XTestFakeMotionEvent failed");
  XSync(&display, False);
}

int run(const std::string& program_path, int seconds, const std::string& samples_path) {
  test::XvfbServer server;
  test::ChildProcess program({program_path}, test::program_environment(server.display_name()), true);
  const auto display = test::open_display(server.display_name());
  const auto found = test::wait_for_window(*display, caption, 10s);
  if (!found) throw std::runtime_error("the program showed no window: " + program.read_stderr());
  const Window window = *found;

  std::ofstream samples(samples_path);
  if (!samples) throw std::runtime_error("cannot write " + samples_path);
  samples << "# seconds resident_kib cpu_percent\n";

  std::mt19937 random(20240601);
  const auto pick = [&](int lowest, int highest) {
    return std::uniform_int_distribution(lowest, highest)(random);
  };
  const int screen_width = DisplayWidth(display.get(), DefaultScreen(display.get()));
  const int screen_height = DisplayHeight(display.get(), DefaultScreen(display.get()));

  const auto start = Clock::now();
  auto next_sample = start + 1s;
  auto last_press = start - press_spacing;
  ProcessUse previous = process_use(program.pid());
  auto previous_at = Clock::now();
  long inputs = 0;
  for (int second = 1; second <= seconds;) {
    if (!program.running()) {
      std::fprintf(stderr, "the program ended after %d s: %s\n", second, program.read_stderr().c_str());
      return 1;
    }
    const bool may_press = Clock::now() - last_press > press_spacing;
    switch (pick(0, 9)) {
      case 0:
      case 1:
      case 2:
        test::type_key(*display, window, keys[pick(0, std::size(keys) - 1)]);
        break;
      case 3:
      case 4:
      case 5:
      case 6:
        test::move_pointer(*display, window, pick(0, client_width - 1), pick(0, client_height - 1));
        break;
      case 7:
        if (!may_press) break;
        test::move_pointer(*display, window, pick(2, client_width - 3), pick(2, client_height - 3));
        fake_button(*display, true);
        fake_button(*display, false);
        last_press = Clock::now();
        break;
      default:  // a drag from the picture out over the screen and back, the button held
        if (!may_press) break;
        test::move_pointer(*display, window, pick(2, client_width - 3), pick(2, client_height - 3));
        fake_button(*display, true);
        for (int i = pick(1, 6); i > 0; --i) {
          fake_root_motion(*display, pick(0, screen_width - 1), pick(0, screen_height - 1));
          std::this_thread::sleep_for(std::chrono::milliseconds(pick(5, 60)));
        }
        fake_button(*display, false);
        last_press = Clock::now();
        break;
    }
    ++inputs;
    std::this_thread::sleep_for(std::chrono::milliseconds(pick(10, 150)));

    if (Clock::now() >= next_sample) {
      const ProcessUse now = process_use(program.pid());
      const auto sampled_at = Clock::now();
      const std::chrono::duration<double> interval = sampled_at - previous_at;
      const double cpu = 100.0 * static_cast<double>(now.cpu_ns - previous.cpu_ns) * 1e-9 / interval.count();
      samples << second << ' ' << now.resident_kib << ' ' << cpu << '\n';
      previous = now;
      previous_at = sampled_at;
      next_sample += 1s;
      ++second;
    }
  }
  samples.flush();

  test::type_key(*display, window, XK_Escape);
  const auto status = program.wait_for_exit(5s);
  if (!status) {
    std::fprintf(stderr, "Escape did not end the program after the soak\n");
    return 1;
  }
  std::printf("%ld inputs over %d s; Escape ended the program with status %d\n", inputs, seconds, *status);
  return *status == 0 ? 0 : 1;
}

}  // namespace
}  // namespace quillomat::soak

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PROGRAM SECONDS SAMPLES.csv\n", argv[0]);
    return 2;
  }
  try {
    return quillomat::soak::run(argv[1], std::stoi(argv[2]), argv[3]);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "quillomat-soak: %s\n", failure.what());
    return 1;
  }
}
