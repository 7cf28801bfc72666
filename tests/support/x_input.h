#pragma once

#include <X11/Xlib.h>

namespace quillomat::test {

// Synthetic input through the XTest extension, as if from the keyboard and pointer, and a close request as a
// window manager sends it. Each call flushes and waits until the server has taken it.

// Gives `window` the keyboard focus and types the key `keysym` (press and release).
void type_key(Display& display, Window window, KeySym keysym);

// Gives `window` the keyboard focus and types, with Shift held, the key whose own (unshifted) symbol is
// `keysym`: what that key then types depends on the keyboard layout (on a German one Shift+7 types '/').
void type_key_with_shift(Display& display, Window window, KeySym keysym);

// Moves the pointer to (x, y) inside `window`, without a button.
void move_pointer(Display& display, Window window, int x, int y);

// Moves the pointer to (x, y) inside `window` and clicks the left button twice in quick succession.
void double_click(Display& display, Window window, int x, int y);

// Asks the window to close, as a title bar's close button does (WM_DELETE_WINDOW).
void request_close(Display& display, Window window);

}  // namespace quillomat::test
