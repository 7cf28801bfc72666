// The window in a web page: the page's canvas, which the page hands the program (see page.js), with SDL
// started for its event queue alone; the page's keys and pointer reach that queue through PageInput.
//
// The client area is a surface of the program's own in the canvas's byte order (R, G, B, A), put on the
// canvas through an ImageData over the program's memory. Only the parts that changed are put, so a turn
// costs what changed on screen. Every pixel is opaque: the surface has an alpha channel, which TurboJPEG and
// SDL's fills write as 255.
#include <utility>

#include "presentation/picture_area.h"
#include "presentation/platform_window.h"
#include "presentation/presentation_failure.h"
#include "presentation/quillomat_window.h"
#include "presentation/sdl_handles.h"
#include "presentation/web/page_input.h"

// R, G, B, A in memory, as an ImageData holds its pixels.
const Uint32 quillomat::QuillomatWindow::expected_pixel_format = SDL_PIXELFORMAT_ABGR8888;

// The canvas calls, in platform_window.library.js.
extern "C" {
int quillomat_open_canvas(const unsigned char* pixels, int width, int height);
void quillomat_put_on_canvas(const int* rects, int count);
void quillomat_sleep_until_painted();
void quillomat_close_canvas();
void quillomat_tell_page_running();
}

namespace quillomat {
namespace {

// SDL's event queue, for as long as this lives; nothing of SDL's video.
class SdlEvents {
 public:
  SdlEvents() {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) fail_sdl_call("SDL_InitSubSystem(SDL_INIT_EVENTS)");
  }
  ~SdlEvents() { SDL_Quit(); }
  SdlEvents(const SdlEvents&) = delete;
  SdlEvents& operator=(const SdlEvents&) = delete;
};

// The page's display does not tell the program its rate.
constexpr auto page_refresh_period = std::chrono::nanoseconds(std::chrono::seconds(1)) / 60;

// The client area: the program's own surface, whose pixels the canvas is given.
SurfaceHandle client_surface() {
  SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, picture_area::client_width,
                                                       picture_area::client_height, 32,
                                                       QuillomatWindow::expected_pixel_format));
  if (!surface) fail_sdl_call("SDL_CreateRGBSurfaceWithFormat");
  if (surface->pitch != surface->w * 4) throw PresentationFailure("the window's surface has padded rows");
  return surface;
}

// The page's canvas, drawn on from `surface` for as long as this lives; it keeps the last picture.
class Canvas {
 public:
  explicit Canvas(const SDL_Surface& surface) {
    if (quillomat_open_canvas(static_cast<const unsigned char*>(surface.pixels), surface.w, surface.h) == 0)
      throw PresentationFailure("the page has no 2D canvas to draw on");
  }
  ~Canvas() { quillomat_close_canvas(); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
};

}  // namespace

struct PlatformWindow::Parts {
  SdlEvents events;
  SurfaceHandle surface = client_surface();
  Canvas canvas{*surface};
  PageInput input;
  bool painted = false;
  bool running = false;
};

PlatformWindow::PlatformWindow(std::string_view /*caption*/) : parts_(std::make_unique<Parts>()) {}

PlatformWindow::~PlatformWindow() = default;

SDL_Surface& PlatformWindow::surface() {
  return *parts_->surface;
}

std::chrono::nanoseconds PlatformWindow::refresh_period() const {
  return page_refresh_period;
}

// The canvas is on the page from the start, transparent until its first picture, and the page hands over
// its input once the program takes it.
void PlatformWindow::show() {}

void PlatformWindow::update() {
  const SDL_Rect whole{0, 0, parts_->surface->w, parts_->surface->h};
  update(&whole, 1);
}

void PlatformWindow::update(const SDL_Rect* rects, int count) {
  static_assert(sizeof(SDL_Rect) == 4 * sizeof(int));
  quillomat_put_on_canvas(reinterpret_cast<const int*>(rects), count);
  if (std::exchange(parts_->painted, true)) return;
  quillomat_sleep_until_painted();
}

// The page gives the program the keys typed while it started at its first wait, once the start values they
// would change are set.
void PlatformWindow::takes_input() {
  if (std::exchange(parts_->running, true)) return;
  quillomat_tell_page_running();
}

// A close request in a page is always the program's own end.
void PlatformWindow::fail_if_display_is_lost() {}

}  // namespace quillomat
