// The desktop's client area: SDL's window surface, which SDL sends to the window system.
#include "presentation/client_area.h"
#include "presentation/presentation_failure.h"
#include "presentation/quillomat_window.h"

namespace quillomat {

// What a window on a 24-bit X display has, and what the Windows desktop gives a window's surface.
const Uint32 QuillomatWindow::expected_pixel_format = SDL_PIXELFORMAT_XRGB8888;

struct ClientArea::Parts {
  SDL_Window& window;
};

ClientArea::ClientArea(SDL_Window& window) : parts_(std::make_unique<Parts>(Parts{window})) {
  (void)surface();
}

ClientArea::~ClientArea() = default;

SDL_Surface& ClientArea::surface() {
  SDL_Surface* client = SDL_GetWindowSurface(&parts_->window);
  if (client == nullptr) fail_sdl_call("SDL_GetWindowSurface");
  return *client;
}

void ClientArea::update() {
  if (SDL_UpdateWindowSurface(&parts_->window) != 0) fail_sdl_call("SDL_UpdateWindowSurface");
}

void ClientArea::update(const SDL_Rect* rects, int count) {
  if (SDL_UpdateWindowSurfaceRects(&parts_->window, rects, count) != 0)
    fail_sdl_call("SDL_UpdateWindowSurfaceRects");
}

}  // namespace quillomat
