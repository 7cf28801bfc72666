#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/compositor_on_xvfb.h"

namespace quillomat::test {

// A rectangle as sway reports it, in the output's pixels.
struct SwayRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A client's window as sway's tree holds it.
struct SwayView {
  std::string name;      // its title
  std::string app_id;    // empty where it set none
  std::string type;      // "con" tiled, "floating_con" floating
  std::string border;    // "normal" with sway's title bar, "pixel", "none" or "csd"
  SwayRect rect;         // the whole container on the output, title bar and borders included
  SwayRect window_rect;  // where the window's content goes, relative to rect
  SwayRect deco_rect;    // the title bar sway draws
  SwayRect geometry;     // the content as the client drew it: its own size
};

// sway for one test, on wlroots' X11 backend with the pixman renderer, nested in a private Xvfb
// (CompositorOnXvfb), with a configuration of the test's own: one output of a fixed size, no bar, no
// wallpaper, title bars drawn by sway on every window. sway will not run as root: where the test is root it
// runs as an unprivileged user. Its IPC socket answers what swaymsg would ask.
class SwayOnXvfb : public CompositorOnXvfb {
 public:
  SwayOnXvfb();

  // Whether sway can be started here at all.
  [[nodiscard]] static bool available() { return on_path("sway"); }

  static constexpr int output_width = 1024;
  static constexpr int output_height = 740;

  // The view of the client process `pid`, as sway's tree holds it now; nothing when it has none.
  [[nodiscard]] std::optional<SwayView> view_of(pid_t pid);

  // Waits until sway's tree holds a window of the program that `settled` accepts, at most `limit`; the view
  // then, or the last one seen by the deadline; nothing when the program showed none. Throws when the
  // program or sway ends first.
  [[nodiscard]] std::optional<SwayView> wait_for_view(ChildProcess& program,
                                                      const std::function<bool(const SwayView&)>& settled,
                                                      std::chrono::milliseconds limit);

  // Runs a sway command, as `swaymsg COMMAND` does; whether sway reported success. `error` gets its reason.
  bool run_command(const std::string& command, std::string& error);

 private:
  std::string ipc_socket_;
};

}  // namespace quillomat::test
