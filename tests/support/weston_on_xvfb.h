#pragma once

#include <string>

#include "tests/support/compositor_on_xvfb.h"

namespace quillomat::test {

// weston for one test, on its X11 backend nested in a private Xvfb (CompositorOnXvfb). Its seat takes the X
// server's input, with the X server's keymap: a keyboard layout given here is set on the X server before
// weston starts, as weston's X11 backend takes that keymap rather than its own keyboard settings.
class WestonOnXvfb : public CompositorOnXvfb {
 public:
  // `keyboard_layout`: an XKB layout such as "de"; the X server's own (us) where empty.
  explicit WestonOnXvfb(const std::string& keyboard_layout = "");

  // Whether weston can be started here at all.
  [[nodiscard]] static bool available() { return on_path("weston"); }

  // Weston's output window lies at (0, 0) of the X screen and leaves a strip of the screen below it free,
  // from where the pointer can enter weston's window: weston follows the pointer only once it saw it enter.
  static constexpr int output_width = 1024;
  static constexpr int output_height = 740;
  static constexpr int outside_x = 512;
  static constexpr int outside_y = 760;
};

}  // namespace quillomat::test
