#pragma once

namespace quillomat {

// The pointer as the window reports a motion: where it is, in client pixels (beyond the client while a
// button pressed on the window is held).
struct PointerMotion {
  int x = 0;
  int y = 0;
  // A button pressed on the window is still held: the motion is the window's wherever the pointer is.
  bool captured = false;
};

// What the user does with the window, in the program's own terms, as the platform's window hands it over
// while the program services its events. Each platform makes these from what its window system gives: the
// desktop from SDL's events, a web page from the page's own events.
class WindowInput {
 public:
  // A key typed a character, as a 16-bit character code (a character beyond them as two); Escape types 27.
  virtual void typed(char16_t code) = 0;
  virtual void pointer_moved(const PointerMotion& motion) = 0;
  // A button was pressed and released on the window, by the window system's rule for a click.
  virtual void clicked() = 0;
  // A click made a double click, by the window system's rule (its second press on the desktop, its second
  // click in a page).
  virtual void double_clicked() = 0;
  // The user asked the window system to close the window.
  virtual void close_requested() = 0;
  // The window lost what it showed and is to show the picture again.
  virtual void repaint_requested() = 0;

 protected:
  ~WindowInput() = default;
};

}  // namespace quillomat
