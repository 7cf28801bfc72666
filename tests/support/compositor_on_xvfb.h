#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>

#include "tests/support/wayland_compositor.h"
#include "tests/support/x_window_finder.h"
#include "tests/support/xvfb_server.h"

namespace quillomat::test {

// A Wayland compositor on its X11 backend, nested in a private Xvfb, without Xwayland. Its output is a window
// on the X screen, which has the X server's keyboard for good: XTest input sent to it reaches the Wayland
// clients, and what the compositor composites can be read back from the X screen. The compositors differ in
// how they are started; each is a class of its own built on this one.
class CompositorOnXvfb {
 public:
  // For WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
  [[nodiscard]] const std::string& socket_name() const { return compositor_.socket_name(); }
  [[nodiscard]] const std::string& runtime_dir() const { return compositor_.runtime_dir(); }
  // ":N", the X server the compositor runs on, for a program told to use it as well.
  [[nodiscard]] const std::string& x_display_name() const { return xvfb_.display_name(); }

  // The test's own connection to the X server, and the compositor's output window on it.
  [[nodiscard]] Display& display() { return *display_; }
  [[nodiscard]] Window output_window() const { return output_window_; }

  // Kills the compositor at once, as a crash would: its clients find their connection closed under them. The
  // X server stays.
  void kill_compositor() { compositor_.kill(); }

 protected:
  CompositorOnXvfb(const std::string& program, WaylandCompositor::User user);

  [[nodiscard]] WaylandCompositor& compositor() { return compositor_; }

  // Opens the test's connection and waits until the compositor shows its output window, a viewable top-level
  // window of width x height whose caption (empty where it has none) `caption_wanted` accepts; then gives it
  // the keyboard for good:
  // under the X server's default focus the keyboard would follow the pointer, and a compositor would take the
  // pointer leaving its window for the keyboard leaving too.
  void take_output_window(const std::function<bool(const std::string&)>& caption_wanted, int width,
                          int height);

 private:
  XvfbServer xvfb_;
  WaylandCompositor compositor_;
  DisplayConnection display_;
  Window output_window_ = 0;
};

}  // namespace quillomat::test
