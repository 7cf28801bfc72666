#pragma once

#include <string_view>

namespace quillomat {

// The way the window's client surface, where the picture area is drawn, reaches the screen. It depends on
// the window system: SDL chooses it by its framebuffer-acceleration hint when the surface is first asked for.
struct SurfacePath {
  // The hint's value that selects this way.
  const char* framebuffer_acceleration;
};

// The way for the SDL video driver named.
[[nodiscard]] const SurfacePath& surface_path_for(std::string_view video_driver);

}  // namespace quillomat
