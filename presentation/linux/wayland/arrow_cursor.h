#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>

#include "presentation/linux/wayland/wayland_handles.h"

namespace quillomat {

// The arrow the pointer shows over the window: the one image of the user's cursor theme (XCURSOR_THEME and
// XCURSOR_SIZE, else the default theme at 24 pixels) at the output's scale, loaded only once it is first
// needed and again only when the scale changes. Where no theme has an arrow, the compositor's own pointer
// image stays.
class ArrowCursor {
 public:
  ArrowCursor(wl_compositor& compositor, wl_shm& shm) : compositor_(compositor), shm_(shm) {}
  ~ArrowCursor();
  ArrowCursor(const ArrowCursor&) = delete;
  ArrowCursor& operator=(const ArrowCursor&) = delete;

  // Shows the arrow for the pointer that just entered the window with `serial`.
  void show(wl_pointer& pointer, std::uint32_t serial, int scale);

 private:
  void load(int scale);

  wl_compositor& compositor_;
  wl_shm& shm_;
  WaylandSurfaceHandle surface_;
  BufferHandle buffer_;
  void* memory_ = nullptr;
  std::size_t bytes_ = 0;
  int scale_ = 0;  // 0: not loaded yet
  int hotspot_x_ = 0;
  int hotspot_y_ = 0;
};

}  // namespace quillomat
