#pragma once

#include <wayland-client.h>

#include <memory>

namespace quillomat {

// A Wayland object of the program's, destroyed with the request its interface has for that (or freed on the
// client's side alone where it has none).
template <typename T, void (*destroy)(T*)>
struct WaylandDeleter {
  void operator()(T* object) const { destroy(object); }
};
template <typename T, void (*destroy)(T*)>
using WaylandHandle = std::unique_ptr<T, WaylandDeleter<T, destroy>>;

namespace wayland_release {

// The objects whose interface has a release request from some version on, and a plain destroy before it.
inline void seat(wl_seat* seat) {
  if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION) {
    wl_seat_release(seat);
  } else {
    wl_seat_destroy(seat);
  }
}
inline void pointer(wl_pointer* pointer) {
  if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(pointer);
  } else {
    wl_pointer_destroy(pointer);
  }
}
inline void keyboard(wl_keyboard* keyboard) {
  if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(keyboard);
  } else {
    wl_keyboard_destroy(keyboard);
  }
}
inline void output(wl_output* output) {
  if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(output);
  } else {
    wl_output_destroy(output);
  }
}

}  // namespace wayland_release

using DisplayConnection = WaylandHandle<wl_display, wl_display_disconnect>;
using RegistryHandle = WaylandHandle<wl_registry, wl_registry_destroy>;
using CompositorHandle = WaylandHandle<wl_compositor, wl_compositor_destroy>;
using ShmHandle = WaylandHandle<wl_shm, wl_shm_destroy>;
using ShmPoolHandle = WaylandHandle<wl_shm_pool, wl_shm_pool_destroy>;
using BufferHandle = WaylandHandle<wl_buffer, wl_buffer_destroy>;
using WaylandSurfaceHandle = WaylandHandle<wl_surface, wl_surface_destroy>;
using CallbackHandle = WaylandHandle<wl_callback, wl_callback_destroy>;
using SeatHandle = WaylandHandle<wl_seat, wayland_release::seat>;
using PointerHandle = WaylandHandle<wl_pointer, wayland_release::pointer>;
using KeyboardHandle = WaylandHandle<wl_keyboard, wayland_release::keyboard>;
using OutputHandle = WaylandHandle<wl_output, wayland_release::output>;

}  // namespace quillomat
