// The client area in a web page: a surface of the program's own in the canvas's byte order (R, G, B, A), put
// on the page's canvas through an ImageData over the program's memory. Only the parts that changed are put,
// so a turn costs what changed on screen; SDL's own window surface would copy the whole picture through
// JavaScript on each update. Every pixel is opaque: the surface has an alpha channel, which TurboJPEG and
// SDL's fills write as 255.
#include <utility>

#include "presentation/client_area.h"
#include "presentation/picture_area.h"
#include "presentation/presentation_failure.h"
#include "presentation/quillomat_window.h"
#include "presentation/sdl_handles.h"
#include "presentation/web/page_input.h"

// R, G, B, A in memory, as an ImageData holds its pixels.
const Uint32 quillomat::QuillomatWindow::expected_pixel_format = SDL_PIXELFORMAT_ABGR8888;

// The canvas calls, in client_area.js.
extern "C" {
int quillomat_open_canvas(const unsigned char* pixels, int width, int height);
void quillomat_put_on_canvas(const int* rects, int count);
void quillomat_sleep_until_painted();
void quillomat_tell_page_running();
void quillomat_close_canvas();
}

namespace quillomat {

struct ClientArea::Parts {
  explicit Parts(SurfaceHandle drawn_on) : surface(std::move(drawn_on)) {}

  SurfaceHandle surface;
  PageInput input;
  bool painted = false;
};

ClientArea::ClientArea(SDL_Window& /*window*/) {
  SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, picture_area::client_width,
                                                       picture_area::client_height, 32,
                                                       QuillomatWindow::expected_pixel_format));
  if (!surface) fail_sdl_call("SDL_CreateRGBSurfaceWithFormat");
  if (surface->pitch != surface->w * 4) throw PresentationFailure("the window's surface has padded rows");
  if (quillomat_open_canvas(static_cast<const unsigned char*>(surface->pixels), surface->w, surface->h) == 0)
    throw PresentationFailure("the page has no 2D canvas to draw on");
  parts_ = std::make_unique<Parts>(std::move(surface));
}

ClientArea::~ClientArea() {
  quillomat_close_canvas();
}

SDL_Surface& ClientArea::surface() {
  return *parts_->surface;
}

void ClientArea::update() {
  const SDL_Rect whole{0, 0, parts_->surface->w, parts_->surface->h};
  update(&whole, 1);
}

void ClientArea::update(const SDL_Rect* rects, int count) {
  static_assert(sizeof(SDL_Rect) == 4 * sizeof(int));
  quillomat_put_on_canvas(reinterpret_cast<const int*>(rects), count);
  if (parts_->painted) return;
  quillomat_sleep_until_painted();
  parts_->painted = true;
  quillomat_tell_page_running();
}

}  // namespace quillomat
