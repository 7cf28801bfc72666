#pragma once

#include <X11/Xlib.h>

namespace quillomat {

// Takes the X errors of the requests made on `display` while it lives, which Xlib's default handler would
// answer by ending the process: a window that another client destroys between two requests, say. Errors of
// other requests, or on other displays, still go to the handler that was there before, which is put back
// on destruction. Xlib's error handler belongs to the whole process, so a trap is for a few requests on the
// thread that uses the display, and for no longer.
class XErrorTrap {
 public:
  explicit XErrorTrap(Display& display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Whether any request made since the trap was set failed; waits until the server has answered them all.
  [[nodiscard]] bool caught_error();

 private:
  static int on_error(Display* display, XErrorEvent* error);

  Display& display_;
  unsigned long first_request_;
  bool caught_ = false;
  XErrorTrap* outer_;
  int (*previous_)(Display*, XErrorEvent*);
};

}  // namespace quillomat
