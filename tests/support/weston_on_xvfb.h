#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/x_window_finder.h"
#include "tests/support/xvfb_server.h"

namespace quillomat::test {

// A Wayland compositor for one test: weston on its X11 backend, nested in a private Xvfb, without Xwayland,
// with a private runtime folder (mode 0700) for its socket. Its seat takes the X server's input, so XTest
// input sent to its output window reaches the Wayland clients, and what it composites can be read back from
// the X screen. Everything is stopped and removed when this goes out of scope.
class WestonOnXvfb {
 public:
  WestonOnXvfb();

  // Whether weston can be started here at all.
  [[nodiscard]] static bool available();

  // For WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
  [[nodiscard]] const std::string& socket_name() const { return socket_name_; }
  [[nodiscard]] const std::string& runtime_dir() const { return runtime_dir_.path; }
  // Weston's output window lies at (0, 0) of the X screen and leaves a strip of the screen below it free,
  // from where the pointer can enter weston's window: weston follows the pointer only once it saw it enter.
  static constexpr int output_width = 1024;
  static constexpr int output_height = 740;
  static constexpr int outside_x = 512;
  static constexpr int outside_y = 760;

  // The test's own connection to the X server under weston, and weston's output window on it.
  [[nodiscard]] Display& display() { return *display_; }
  [[nodiscard]] Window output_window() const { return output_window_; }

  // Kills weston at once, as a crash would: its clients find their connection closed under them. The X
  // server stays.
  void kill_compositor() { weston_.reset(); }

 private:
  // A folder of its own, removed with all it holds when this goes out of scope.
  struct PrivateFolder {
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    std::string path;
  };

  // What weston wrote to its log so far.
  [[nodiscard]] std::string log() const;

  PrivateFolder runtime_dir_;
  std::string socket_name_ = "quillomat-test";
  XvfbServer xvfb_;
  std::unique_ptr<ChildProcess> weston_;
  DisplayConnection display_;
  Window output_window_ = 0;
};

}  // namespace quillomat::test
