#pragma once

#include <wayland-client.h>

#include <memory>

namespace quillomat {

// A Wayland object of the program's, destroyed with the request its interface has for that (or freed on the
// client's side alone where it has none); the seat, the pointer, the keyboard and the output are released
// where their version has the request for it.
struct WaylandDeleter {
  void operator()(wl_display* display) const { wl_display_disconnect(display); }
  void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
  void operator()(wl_compositor* compositor) const { wl_compositor_destroy(compositor); }
  void operator()(wl_shm* shm) const { wl_shm_destroy(shm); }
  void operator()(wl_shm_pool* pool) const { wl_shm_pool_destroy(pool); }
  void operator()(wl_buffer* buffer) const { wl_buffer_destroy(buffer); }
  void operator()(wl_surface* surface) const { wl_surface_destroy(surface); }
  void operator()(wl_callback* callback) const { wl_callback_destroy(callback); }
  void operator()(wl_seat* seat) const {
    if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION) {
      wl_seat_release(seat);
    } else {
      wl_seat_destroy(seat);
    }
  }
  void operator()(wl_pointer* pointer) const {
    if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION) {
      wl_pointer_release(pointer);
    } else {
      wl_pointer_destroy(pointer);
    }
  }
  void operator()(wl_keyboard* keyboard) const {
    if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
      wl_keyboard_release(keyboard);
    } else {
      wl_keyboard_destroy(keyboard);
    }
  }
  void operator()(wl_output* output) const {
    if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
      wl_output_release(output);
    } else {
      wl_output_destroy(output);
    }
  }
};

template <typename T>
using WaylandHandle = std::unique_ptr<T, WaylandDeleter>;

using DisplayConnection = WaylandHandle<wl_display>;
using RegistryHandle = WaylandHandle<wl_registry>;
using CompositorHandle = WaylandHandle<wl_compositor>;
using ShmHandle = WaylandHandle<wl_shm>;
using ShmPoolHandle = WaylandHandle<wl_shm_pool>;
using BufferHandle = WaylandHandle<wl_buffer>;
using WaylandSurfaceHandle = WaylandHandle<wl_surface>;
using CallbackHandle = WaylandHandle<wl_callback>;
using SeatHandle = WaylandHandle<wl_seat>;
using PointerHandle = WaylandHandle<wl_pointer>;
using KeyboardHandle = WaylandHandle<wl_keyboard>;
using OutputHandle = WaylandHandle<wl_output>;

}  // namespace quillomat
