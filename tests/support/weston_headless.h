#pragma once

#include <string>

#include "tests/support/wayland_compositor.h"

namespace quillomat::test {

// weston for one test on its headless backend: no X server and no input devices, so the compositor offers
// no seat to take input from. A private runtime folder and socket; stopped and removed when this goes out of
// scope.
class WestonHeadless {
 public:
  WestonHeadless();

  // Whether weston can be started here at all.
  [[nodiscard]] static bool available() { return on_path("weston"); }

  // For WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
  [[nodiscard]] const std::string& socket_name() const { return compositor_.socket_name(); }
  [[nodiscard]] const std::string& runtime_dir() const { return compositor_.runtime_dir(); }

 private:
  WaylandCompositor compositor_;
};

}  // namespace quillomat::test
