/*
 * Gives SDL windows and surfaces a single owner that returns them to SDL; a handle must be gone
 * before SDL_Quit runs.
 */
#pragma once

#include <SDL.h>

#include <memory>

namespace quillomat {

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

using WindowHandle = std::unique_ptr<SDL_Window, WindowDeleter>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace quillomat
