// The client area in a web page: a surface of the program's own in the canvas's byte order (R, G, B, A), put
// on the page's canvas through an ImageData over the program's memory. Only the parts that changed are put,
// so a turn costs what changed on screen; SDL's own window surface would copy the whole picture through
// JavaScript on each update. Every pixel is opaque: the surface has an alpha channel, which TurboJPEG and
// SDL's fills write as 255.
#include <emscripten.h>

#include <utility>

#include "presentation/client_area.h"
#include "presentation/picture_area.h"
#include "presentation/presentation_failure.h"
#include "presentation/quillomat_window.h"
#include "presentation/sdl_handles.h"
#include "presentation/web/page_input.h"

// R, G, B, A in memory, as an ImageData holds its pixels.
const Uint32 quillomat::QuillomatWindow::expected_pixel_format = SDL_PIXELFORMAT_ABGR8888;

// The canvas's 2D context and an ImageData over the surface's pixels; the memory never grows (the program is
// linked with a fixed memory), so the ImageData stays valid for the whole run.
EM_JS(int, quillomat_open_canvas, (const unsigned char* pixels, int width, int height), {
  var canvas = Module['canvas'];
  if (!canvas || !canvas.getContext) return 0;
  // Kept in the program's memory rather than on a graphics processor: the picture is put from memory on every
  // turn, and a page or test that reads it back stays cheap (and warning-free in the browser's console).
  var context = canvas.getContext('2d', {willReadFrequently : true});
  if (!context) return 0;
  if (canvas.width != width || canvas.height != height) {
    canvas.width = width;
    canvas.height = height;
  }
  var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
  Module['quillomatCanvas'] = {context : context, image : image};
  return 1;
});

// Puts `count` rectangles (SDL_Rect: x, y, w, h as 32-bit integers) of the surface on the canvas.
EM_JS(void, quillomat_put_on_canvas, (const int* rects, int count), {
  var target = Module['quillomatCanvas'];
  if (!target) return;
  for (var i = 0; i < count; ++i) {
    var rect = (rects >> 2) + 4 * i;
    target.context.putImageData(target.image, 0, 0, HEAP32[rect], HEAP32[rect + 1], HEAP32[rect + 2],
                                HEAP32[rect + 3]);
  }
});

// Gives the browser its thread until it has painted what was put on the canvas: the next animation frame
// paints it, and the program goes on in a task after that one. The browser paints only while the program
// sleeps, and the fill that follows the first picture does not sleep: without this the first turn's picture
// would replace frame 0 before the page ever showed it.
EM_JS(void, quillomat_sleep_until_painted, (), {
  Asyncify.handleSleep(function(wakeUp) { requestAnimationFrame(function() { setTimeout(wakeUp, 0); }); });
});

// Tells the page that the program runs, once its first picture is on screen.
EM_JS(void, quillomat_tell_page_running, (), {
  if (Module['quillomatRunning']) Module['quillomatRunning']();
});

EM_JS(void, quillomat_close_canvas, (), { delete Module['quillomatCanvas']; });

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
