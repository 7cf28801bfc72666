/*
 * Plays the left mouse button through the X server's XTest extension, a click being a press and a
 * release with no pause between.
 */
#include "tests/e2e/pointer_input.h"

#include <X11/extensions/XTest.h>

#include <stdexcept>

namespace quillomat::test {
namespace {

void fake_button(Display& display, bool pressed) {
  if (XTestFakeButtonEvent(&display, Button1, pressed ? True : False, CurrentTime) == 0)
    throw std::runtime_error("XTestFakeButtonEvent failed");
  // Xlib buffers requests; the round trip makes sure the server has handled the event before the
  // caller goes on.
  XSync(&display, False);
}

}  // namespace

void click(Display& display) {
  fake_button(display, true);
  fake_button(display, false);
}

void press_button(Display& display) {
  fake_button(display, true);
}

void release_button(Display& display) {
  fake_button(display, false);
}

}  // namespace quillomat::test
