#include "presentation/desktop/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "presentation/desktop/desktop_double_click.h"
#include "presentation/desktop/sdl_call_failure.h"
#include "presentation/desktop/sdl_pixel_layout.h"
#include "presentation/picture_area.h"
#include "presentation/platform_window.h"

namespace quillomat {
namespace {

// The SDL pixel format of the program's own client, where the window's is none of the program's, and its
// layout, which a format the program does not draw in would leave the build without.
constexpr Uint32 own_client_format = SDL_PIXELFORMAT_XRGB8888;
constexpr PixelLayout own_client_layout = *layout_of_sdl_format(own_client_format);

WindowHandle create_hidden_window(std::string_view caption) {
  const std::string title(caption);
  WindowHandle window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       picture_area::client_width, picture_area::client_height,
                                       SDL_WINDOW_HIDDEN));
  if (!window) fail_sdl_call("SDL_CreateWindow");
  return window;
}

SDL_Surface& window_surface(SDL_Window& window) {
  SDL_Surface* surface = SDL_GetWindowSurface(&window);
  if (surface == nullptr) fail_sdl_call("SDL_GetWindowSurface");
  return *surface;
}

Raster raster_of(SDL_Surface& surface, PixelLayout layout) {
  return {static_cast<unsigned char*>(surface.pixels), surface.w, surface.h, surface.pitch, layout};
}

// SDL makes the window's surface anew once the window's size changed, when it is next asked for it, and
// frees the one before; it says so with a size change (SDL_WINDOWEVENT_SIZE_CHANGED, after RESIZED where
// the window system resized it). An exposure that one pump of events took in before the size change, and
// so comes before it in the queue, would repaint a surface SDL no longer sends: the surface is taken again
// before an exposure is delivered too.
bool surface_may_be_new(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT) return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_EXPOSED:
      return true;
    default:
      return false;
  }
}

}  // namespace

SdlWindow::SdlWindow(std::string_view caption, const DisplayAttempt& attempt)
    : video_(attempt), window_(create_hidden_window(caption)) {
  follow_the_desktops_double_click_rule(*window_);
  take_surface();
}

// Where the surface's pixel format is none of the program's, the program's own client, once made, stays the
// client: its changed parts are converted into whichever surface the window has.
void SdlWindow::take_surface() {
  surface_ = &window_surface(*window_);
  const std::optional<PixelLayout> layout = layout_of_sdl_format(surface_->format->format);
  if (!own_client_ && layout) {
    client_ = raster_of(*surface_, *layout);
    return;
  }
  if (!own_client_) {
    own_client_.reset(SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, own_client_format));
    if (!own_client_) fail_sdl_call("SDL_CreateRGBSurfaceWithFormat");
  }
  client_ = raster_of(*own_client_, own_client_layout);
}

Raster SdlWindow::client() {
  return client_;
}

std::chrono::nanoseconds SdlWindow::refresh_period() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0)
    return refresh_period_of(mode.refresh_rate);
  return refresh_period_of(0);
}

void SdlWindow::show() {
  SDL_ShowWindow(window_.get());
}

// An X server has drawn the picture when SDL's update returns, and so has the Windows desktop.
void SdlWindow::show_first_picture() {
  const Rect whole{0, 0, picture_area::client_width, picture_area::client_height};
  update(std::span(&whole, 1));
}

// The parts go to SDL a batch at a time, with nothing allocated: a turn sends a dozen at most.
void SdlWindow::update(std::span<const Rect> parts) {
  constexpr std::size_t batch = 16;
  SDL_Window& window = *window_;
  for (std::size_t first = 0; first < parts.size(); first += batch) {
    std::array<SDL_Rect, batch> rects;
    const std::size_t count = std::min(batch, parts.size() - first);
    for (std::size_t i = 0; i < count; ++i) {
      const Rect& part = parts[first + i];
      rects[i] = {part.x, part.y, part.w, part.h};
      if (own_client_) {
        SDL_Rect target = rects[i];
        if (SDL_BlitSurface(own_client_.get(), &rects[i], surface_, &target) != 0)
          fail_sdl_call("SDL_BlitSurface");
      }
    }
    if (SDL_UpdateWindowSurfaceRects(&window, rects.data(), static_cast<int>(count)) != 0)
      fail_sdl_call("SDL_UpdateWindowSurfaceRects");
  }
}

void SdlWindow::deliver_input(WindowInput& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) {
    if (surface_may_be_new(event)) take_surface();
    events_.deliver(event, input);
  }
}

}  // namespace quillomat
