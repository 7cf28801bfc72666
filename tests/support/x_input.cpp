/*
 * Fakes keyboard and pointer input through XTest and sends a window its close message. The key and
 * pointer functions make sure the extension is there, turn a keysym or a window position into what
 * XTest takes, and throw when a checked call returns zero. Each ends with XSync, whose False
 * leaves events already queued for the caller in place.
 */
#include "tests/support/x_input.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>
#include <string>

namespace quillomat::test {
namespace {

void require_xtest(Display& display) {
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (XTestQueryExtension(&display, &event_base, &error_base, &major, &minor) == 0)
    throw std::runtime_error("XTestQueryExtension: the X server has no XTest extension");
}

void check(Status status, const char* call) {
  if (status == 0) throw std::runtime_error(std::string(call) + " failed");
}

// Finds the key that bears the symbol on any shift level, so the result does not tell whether
// Shift is needed: on a us layout XK_a and XK_A give the same key.
KeyCode key_for(Display& display, KeySym keysym) {
  const KeyCode code = XKeysymToKeycode(&display, keysym);
  if (code == 0) throw std::runtime_error("XKeysymToKeycode: no key for keysym " + std::to_string(keysym));
  return code;
}

}  // namespace

void type_key(Display& display, Window window, KeySym keysym) {
  require_xtest(display);
  const KeyCode code = key_for(display, keysym);
  XSetInputFocus(&display, window, RevertToParent, CurrentTime);
  check(XTestFakeKeyEvent(&display, code, True, CurrentTime), "XTestFakeKeyEvent");
  check(XTestFakeKeyEvent(&display, code, False, CurrentTime), "XTestFakeKeyEvent");
  XSync(&display, False);
}

void type_key_with_shift(Display& display, Window window, KeySym keysym) {
  require_xtest(display);
  const KeyCode shift = key_for(display, XK_Shift_L);
  const KeyCode code = key_for(display, keysym);
  XSetInputFocus(&display, window, RevertToParent, CurrentTime);
  // Shift encloses both events of the key, and its release leaves no modifier held for later
  // input.
  check(XTestFakeKeyEvent(&display, shift, True, CurrentTime), "XTestFakeKeyEvent");
  check(XTestFakeKeyEvent(&display, code, True, CurrentTime), "XTestFakeKeyEvent");
  check(XTestFakeKeyEvent(&display, code, False, CurrentTime), "XTestFakeKeyEvent");
  check(XTestFakeKeyEvent(&display, shift, False, CurrentTime), "XTestFakeKeyEvent");
  XSync(&display, False);
}

void move_pointer(Display& display, Window window, int x, int y) {
  require_xtest(display);
  int screen_x = 0;
  int screen_y = 0;
  Window child = 0;
  // XTest takes positions on the root window: (5, 6) in a window whose inside starts at (100, 50)
  // becomes (105, 56).
  if (XTranslateCoordinates(&display, window, DefaultRootWindow(&display), x, y, &screen_x, &screen_y,
                            &child) == 0)
    throw std::runtime_error("XTranslateCoordinates failed");
  check(XTestFakeMotionEvent(&display, DefaultScreen(&display), screen_x, screen_y, CurrentTime),
        "XTestFakeMotionEvent");
  XSync(&display, False);
}

void double_click(Display& display, Window window, int x, int y) {
  move_pointer(display, window, x, y);
  for (int i = 0; i < 2; ++i) {
    // The last argument is a delay in milliseconds and CurrentTime is 0, so the four button events
    // follow each other without a pause.
    check(XTestFakeButtonEvent(&display, Button1, True, CurrentTime), "XTestFakeButtonEvent");
    check(XTestFakeButtonEvent(&display, Button1, False, CurrentTime), "XTestFakeButtonEvent");
  }
  XSync(&display, False);
}

void request_close(Display& display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(&display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(&display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the message to the client that created the
  // window.
  check(XSendEvent(&display, window, False, NoEventMask, &event), "XSendEvent");
  XSync(&display, False);
}

}  // namespace quillomat::test
