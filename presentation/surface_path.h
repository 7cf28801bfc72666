#pragma once

#include <string_view>

namespace quillomat {

// The way the window's client surface, where the picture area is drawn, reaches the screen. It depends on
// the window system: SDL chooses it by its framebuffer-acceleration hint when the surface is first asked for.
struct SurfacePath {
  // The hint's value that selects this way.
  const char* framebuffer_acceleration;
  // Whether frame 0's turn counts from when its picture has been handed over rather than from when that
  // began: where the first update of a newly shown window takes long enough to eat into the turn.
  bool first_turn_from_first_update;
};

// The window's own surface, each change sent to the display as it is drawn: what an X server offers.
extern const SurfacePath native_surface_path;

// The surface kept in memory by SDL and handed to a renderer as a streaming texture on each update: the one
// way SDL shows a drawn surface on a Wayland compositor, which gives clients no surface of its own.
extern const SurfacePath renderer_surface_path;

// The way for the SDL video driver named.
[[nodiscard]] const SurfacePath& surface_path_for(std::string_view video_driver);

}  // namespace quillomat
