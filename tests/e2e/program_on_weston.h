#pragma once

#include "tests/e2e/program_on_compositor.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "tests/support/weston_on_xvfb.h"

namespace quillomat::test {

// The real program as a native Wayland client of weston nested in a private Xvfb: input sent through XTest
// to weston's output window, the picture read back from the X screen where weston composited it.
class ProgramOnWeston : public ProgramOnCompositor {
 protected:
  static constexpr int title_bar_height = 16;  // at least, with any theme

  void SetUp() override;

  // The keyboard layout weston takes from the X server: the X server's own (us) unless a fixture says.
  [[nodiscard]] virtual std::string keyboard_layout() const { return ""; }

  void start_program() override { start_program_also_on(""); }
  // Starts the program on weston with DISPLAY set to `x_display_name` (":N") as well, where not empty.
  void start_program_also_on(const std::string& x_display_name);

  // The title bar above the client area, the width of the client area.
  [[nodiscard]] RgbPicture title_bar(const RgbPicture& screen) const;

  // The compositor activates a new window a moment after it first shows it, and only from then on sends it
  // the keys; the decoration redraws its title bar for the active window. Waits for that, at most a while.
  void wait_until_activated();

  // Moves the pointer to (x, y) on the screen.
  void move_pointer_to(int x, int y);

  // Puts the pointer at (x, y) on the screen, entering weston's window there from outside it. Weston follows
  // the pointer by how far it moved since it last saw it, and now and then loses track of where it is;
  // where the pointer enters is taken as it is.
  void place_pointer_at(int x, int y);

  void type(KeySym key);

  // Types '.' and returns the one frame the picture then rests on; -1 when it does not come to rest. Where
  // that frame looks like another (the working cycle shows some states twice, pixel for pixel), '.' again
  // steps it on, a few times at most, until the frame is known for sure.
  int pause_on_one_frame();

  std::unique_ptr<WestonOnXvfb> weston_;
};

}  // namespace quillomat::test
