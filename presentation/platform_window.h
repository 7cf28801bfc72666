#pragma once

#include <chrono>
#include <memory>
#include <span>
#include <string_view>

#include "presentation/raster.h"
#include "presentation/window_input.h"

namespace quillomat {

// The window as the platform gives it: the client area the picture area is drawn on, how that reaches the
// screen, and the user's input, handed over in the program's own terms. One implementation per platform: on
// the desktop a window of the window system, through SDL's video or a Wayland window of the program's own
// (desktop/platform_window_desktop.cpp); in a web page the page's canvas, with the page's own events
// (web/platform_window_web.cpp).
class PlatformWindow {
 public:
  // The pixel layout the window is expected to show, so the frames can be decoded in it before the window
  // exists; each platform's, defined with its window.
  static const PixelLayout expected_layout;

  // Starts the window system and creates the window hidden, with `caption` as its title where it has one.
  // Fails with a PresentationFailure when there is no display, or nothing to draw on.
  explicit PlatformWindow(std::string_view caption);
  ~PlatformWindow();
  PlatformWindow(const PlatformWindow&) = delete;
  PlatformWindow& operator=(const PlatformWindow&) = delete;

  // The client area, 512 x 384, in the layout the window shows.
  [[nodiscard]] Raster client();
  // The display's refresh period; 60 Hz where the display does not tell its rate.
  [[nodiscard]] std::chrono::nanoseconds refresh_period() const;

  // Puts the window on screen, once, ready for the user's keys and pointer.
  void show();
  // Sends the whole client area to the screen as the window's first picture, which is on screen when this
  // returns; once, before any other update.
  void show_first_picture();
  // Sends the whole client area to the screen.
  void update();
  // Sends the parts of the client area given.
  void update(std::span<const Rect> parts);

  // Said once, before the program's first wait: it has set its start values, and the input that arrives
  // from now on is its own. A desktop window is only there once it is shown, and the window system gives it
  // what the user does from then on. A web page is there before the program: it holds the keys typed while
  // the program starts and hands them over now, in order, after the start values they would otherwise be
  // overwritten by, since a visitor who types while the page loads means them for the program.
  void take_input_from_now_on();
  // Hands every input waiting to `input`, in order, then returns. A close request that comes from a display
  // that went away rather than from the user fails with a PresentationFailure naming the loss instead.
  void deliver_input(WindowInput& input);

 private:
  struct Parts;  // the platform's
  std::unique_ptr<Parts> parts_;
};

// The refresh period of a display that refreshes `hertz` times a second, and of 60 Hz where the display does
// not tell its rate (`hertz` 0).
[[nodiscard]] std::chrono::nanoseconds refresh_period_of(double hertz);

}  // namespace quillomat
