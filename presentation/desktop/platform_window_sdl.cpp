// The desktop's window: a window of the window system through SDL's video, whose client area is SDL's window
// surface, sent to the window system by SDL.
#include <string>

#include "presentation/desktop/display_loss.h"
#include "presentation/desktop/sdl_video.h"
#include "presentation/picture_area.h"
#include "presentation/platform_window.h"
#include "presentation/presentation_failure.h"
#include "presentation/quillomat_window.h"
#include "presentation/sdl_handles.h"

namespace quillomat {

// What a window on a 24-bit X display has, and what the Windows desktop gives a window's surface.
const Uint32 QuillomatWindow::expected_pixel_format = SDL_PIXELFORMAT_XRGB8888;

namespace {

constexpr int refresh_rate_when_unknown = 60;

WindowHandle create_hidden_window(std::string_view caption) {
  const std::string title(caption);
  WindowHandle window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       picture_area::client_width, picture_area::client_height,
                                       SDL_WINDOW_HIDDEN));
  if (!window) fail_sdl_call("SDL_CreateWindow");
  return window;
}

}  // namespace

struct PlatformWindow::Parts {
  SdlVideo video;
  WindowHandle window;
};

PlatformWindow::PlatformWindow(std::string_view caption) : parts_(std::make_unique<Parts>()) {
  parts_->window = create_hidden_window(caption);
  (void)surface();
}

PlatformWindow::~PlatformWindow() = default;

SDL_Surface& PlatformWindow::surface() {
  SDL_Surface* client = SDL_GetWindowSurface(parts_->window.get());
  if (client == nullptr) fail_sdl_call("SDL_GetWindowSurface");
  return *client;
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
  SDL_StartTextInput();
}

void PlatformWindow::update() {
  if (SDL_UpdateWindowSurface(parts_->window.get()) != 0) fail_sdl_call("SDL_UpdateWindowSurface");
}

void PlatformWindow::update(const SDL_Rect* rects, int count) {
  if (SDL_UpdateWindowSurfaceRects(parts_->window.get(), rects, count) != 0)
    fail_sdl_call("SDL_UpdateWindowSurfaceRects");
}

// The window system queues the user's input from the moment the window is shown.
void PlatformWindow::takes_input() {}

void PlatformWindow::fail_if_display_is_lost() {
  quillomat::fail_if_display_is_lost(*parts_->window);
}

}  // namespace quillomat
