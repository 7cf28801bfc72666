// The desktop's window: a window of the window system through SDL's video, whose client area is SDL's window
// surface, sent to the window system by SDL. Where that surface's pixel format is one the program draws in,
// the picture area is drawn on it directly; otherwise on a client of the program's own, whose changed parts
// are converted into the surface as they are sent.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "presentation/desktop/desktop_double_click.h"
#include "presentation/desktop/display_loss.h"
#include "presentation/desktop/event_mapping.h"
#include "presentation/desktop/first_picture.h"
#include "presentation/desktop/sdl_call_failure.h"
#include "presentation/desktop/sdl_handles.h"
#include "presentation/desktop/sdl_video.h"
#include "presentation/picture_area.h"
#include "presentation/platform_window.h"
#include "presentation/quillomat_window.h"

namespace quillomat {
namespace {

constexpr int refresh_rate_when_unknown = 60;

// The program's layout of an SDL pixel format, if it has one. SDL names its 32-bit formats by the bits of a
// pixel read as a number, the program by the order of the bytes in memory, so the match depends on the
// machine's byte order; 24-bit formats are byte arrays in both. The fourth byte the program writes as 255,
// which a format that ignores it does not mind.
std::optional<PixelLayout> layout_of(Uint32 sdl_format) {
  constexpr bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
  switch (sdl_format) {
    case SDL_PIXELFORMAT_XRGB8888:
    case SDL_PIXELFORMAT_ARGB8888:
      return little ? PixelLayout::bgra : PixelLayout::argb;
    case SDL_PIXELFORMAT_XBGR8888:
    case SDL_PIXELFORMAT_ABGR8888:
      return little ? PixelLayout::rgba : PixelLayout::abgr;
    case SDL_PIXELFORMAT_RGBX8888:
    case SDL_PIXELFORMAT_RGBA8888:
      return little ? PixelLayout::abgr : PixelLayout::rgba;
    case SDL_PIXELFORMAT_BGRX8888:
    case SDL_PIXELFORMAT_BGRA8888:
      return little ? PixelLayout::argb : PixelLayout::bgra;
    case SDL_PIXELFORMAT_RGB24:
      return PixelLayout::rgb;
    case SDL_PIXELFORMAT_BGR24:
      return PixelLayout::bgr;
    default:
      return std::nullopt;
  }
}

// The SDL pixel format of the program's own client, where the window's is none of the program's.
constexpr Uint32 own_client_format = SDL_PIXELFORMAT_XRGB8888;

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

}  // namespace

// What a window on a 24-bit X display has, and what the Windows desktop gives a window's surface.
const PixelLayout QuillomatWindow::expected_layout = *layout_of(SDL_PIXELFORMAT_XRGB8888);

struct PlatformWindow::Parts {
  SdlVideo video;
  WindowHandle window;
  // The program's own client, where the window's surface has a pixel format the program does not draw in.
  SurfaceHandle own_client;
  EventMapping events;
};

PlatformWindow::PlatformWindow(std::string_view caption) : parts_(std::make_unique<Parts>()) {
  parts_->window = create_hidden_window(caption);
  follow_the_desktops_double_click_rule(*parts_->window);
  const SDL_Surface& surface = window_surface(*parts_->window);
  if (!layout_of(surface.format->format)) {
    parts_->own_client.reset(SDL_CreateRGBSurfaceWithFormat(0, surface.w, surface.h, 32, own_client_format));
    if (!parts_->own_client) fail_sdl_call("SDL_CreateRGBSurfaceWithFormat");
  }
}

PlatformWindow::~PlatformWindow() = default;

// The window's surface is asked for each time: SDL may make it anew.
Raster PlatformWindow::client() {
  if (parts_->own_client) return raster_of(*parts_->own_client, *layout_of(own_client_format));
  SDL_Surface& surface = window_surface(*parts_->window);
  return raster_of(surface, *layout_of(surface.format->format));
}

std::chrono::nanoseconds PlatformWindow::refresh_period() const {
  int rate = 0;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(parts_->window.get());
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) rate = mode.refresh_rate;
  if (rate <= 0) rate = refresh_rate_when_unknown;
  return std::chrono::nanoseconds(std::chrono::seconds(1)) / rate;
}

void PlatformWindow::show() {
  SDL_ShowWindow(parts_->window.get());
}

void PlatformWindow::show_first_picture() {
  update();
  wait_until_first_picture_is_shown(*parts_->window);
}

void PlatformWindow::update() {
  const Rect whole{0, 0, picture_area::client_width, picture_area::client_height};
  update(std::span(&whole, 1));
}

// The parts go to SDL a batch at a time, with nothing allocated: a turn sends a dozen at most.
void PlatformWindow::update(std::span<const Rect> parts) {
  constexpr std::size_t batch = 16;
  SDL_Window& window = *parts_->window;
  for (std::size_t first = 0; first < parts.size(); first += batch) {
    std::array<SDL_Rect, batch> rects;
    const std::size_t count = std::min(batch, parts.size() - first);
    for (std::size_t i = 0; i < count; ++i) {
      const Rect& part = parts[first + i];
      rects[i] = {part.x, part.y, part.w, part.h};
      if (parts_->own_client) {
        SDL_Rect target = rects[i];
        if (SDL_BlitSurface(parts_->own_client.get(), &rects[i], &window_surface(window), &target) != 0)
          fail_sdl_call("SDL_BlitSurface");
      }
    }
    if (SDL_UpdateWindowSurfaceRects(&window, rects.data(), static_cast<int>(count)) != 0)
      fail_sdl_call("SDL_UpdateWindowSurfaceRects");
  }
}

// The window system gives the window the user's input from the moment it is shown.
void PlatformWindow::take_input_from_now_on() {}

void PlatformWindow::deliver_input(WindowInput& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) {
    if (is_close_request(event)) fail_if_display_is_lost(*parts_->window);
    parts_->events.deliver(event, input);
  }
}

}  // namespace quillomat
