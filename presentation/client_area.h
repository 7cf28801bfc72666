#pragma once

#include <SDL.h>

#include <memory>

namespace quillomat {

// The window's client area as the picture area is drawn on it: a surface, and the way what is drawn there
// reaches the screen. One implementation per platform: on the desktop it is SDL's window surface, sent to the
// display by SDL; in a web page it is a surface of the program's own, put on the page's canvas part by part,
// together with the page's key and pointer input for the window.
class ClientArea {
 public:
  // Of the window just created; fails with a PresentationFailure when there is nothing to draw on.
  explicit ClientArea(SDL_Window& window);
  ~ClientArea();
  ClientArea(const ClientArea&) = delete;
  ClientArea& operator=(const ClientArea&) = delete;

  [[nodiscard]] SDL_Surface& surface();
  // Sends the whole surface to the screen.
  void update();
  // Sends the parts of the surface given, `count` rectangles.
  void update(const SDL_Rect* rects, int count);

 private:
  struct Parts;  // the platform's
  std::unique_ptr<Parts> parts_;
};

}  // namespace quillomat
