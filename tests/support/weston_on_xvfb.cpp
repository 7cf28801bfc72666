#include "tests/support/weston_on_xvfb.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

constexpr auto start_limit = 15s;
const std::string output_caption = "Weston Compositor - screen0";

}  // namespace

bool WestonOnXvfb::available() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  const std::string folders = path;
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/weston";
    if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

WestonOnXvfb::PrivateFolder::PrivateFolder()
    : path((std::filesystem::temp_directory_path() / "quillomat-wayland-XXXXXX").string()) {
  // mkdtemp makes it 0700, as a runtime folder must be.
  if (mkdtemp(path.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + path);
}

WestonOnXvfb::PrivateFolder::~PrivateFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

WestonOnXvfb::WestonOnXvfb() {
  auto environment = environment_without({"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "WAYLAND_SOCKET"});
  environment.push_back("DISPLAY=" + xvfb_.display_name());
  environment.push_back("XDG_RUNTIME_DIR=" + runtime_dir_.path);
  // A configuration of its own: windows appear and go at once, without the fade or zoom that would show
  // them half drawn for a while. No screen lock after idle time, and no Xwayland, which would take another
  // X display number.
  const std::string config = runtime_dir_.path + "/weston.ini";
  std::ofstream(config) << "[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\n"
                           "focus-animation=none\n";
  weston_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman", "--config=" + config,
                               "--idle-time=0", "--width=" + std::to_string(output_width),
                               "--height=" + std::to_string(output_height), "--socket=" + socket_name_,
                               "--log=" + runtime_dir_.path + "/weston.log"},
      environment);
  display_ = open_display(xvfb_.display_name());
  const auto window = wait_for_window(*display_, output_caption, start_limit);
  if (!window) throw std::runtime_error("weston showed no output window; its log: " + log());
  output_window_ = *window;
  // The keyboard goes to weston's window for good: under the X server's default focus it would follow the
  // pointer, and weston would take the pointer leaving its window for the keyboard leaving too.
  XSetInputFocus(display_.get(), output_window_, RevertToParent, CurrentTime);
  XSync(display_.get(), False);
  const auto socket = std::filesystem::path(runtime_dir_.path) / socket_name_;
  for (const auto deadline = std::chrono::steady_clock::now() + start_limit; !std::filesystem::exists(socket);
       std::this_thread::sleep_for(20ms))
    if (std::chrono::steady_clock::now() > deadline || !weston_->running())
      throw std::runtime_error("weston made no socket " + socket.string() + "; its log: " + log());
}

std::string WestonOnXvfb::log() const {
  std::ifstream file(runtime_dir_.path + "/weston.log");
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace quillomat::test
