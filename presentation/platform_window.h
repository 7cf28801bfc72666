#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string_view>

namespace quillomat {

// The window as the platform gives it: where the picture area is drawn, how that reaches the screen, and
// where the user's input comes from, as SDL events in SDL's queue. One implementation per platform: on the
// desktop a window of the window system, through SDL's video (desktop/platform_window_sdl.cpp); in a web
// page the page's canvas, with SDL started for its event queue alone (web/platform_window_web.cpp).
class PlatformWindow {
 public:
  // Starts the window system and creates the window hidden, with `caption` as its title where it has one.
  // Fails with a PresentationFailure when there is no display, or nothing to draw on.
  explicit PlatformWindow(std::string_view caption);
  ~PlatformWindow();
  PlatformWindow(const PlatformWindow&) = delete;
  PlatformWindow& operator=(const PlatformWindow&) = delete;

  // The client area, 512 x 384, in the window's pixel format.
  [[nodiscard]] SDL_Surface& surface();
  // The display's refresh period; 60 Hz where the display does not tell its rate.
  [[nodiscard]] std::chrono::nanoseconds refresh_period() const;

  // Puts the window on screen, once, and starts its text input.
  void show();
  // Sends the whole surface to the screen.
  void update();
  // Sends the parts of the surface given, `count` rectangles. The first picture sent is on screen before
  // this returns.
  void update(const SDL_Rect* rects, int count);

  // Said before each wait of the program: it has set its start values and takes input from now on. A web
  // page holds the keys typed while the program started until the first.
  void takes_input();
  // Throws a PresentationFailure naming the loss when a close request comes from a display that went away
  // rather than from the user.
  void fail_if_display_is_lost();

 private:
  struct Parts;  // the platform's
  std::unique_ptr<Parts> parts_;
};

}  // namespace quillomat
