#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>

#include "presentation/desktop/first_picture.h"
#include "presentation/desktop/sdl_call_failure.h"

namespace quillomat {
namespace {

constexpr auto longest_wait = std::chrono::milliseconds(250);

struct QueueDeleter {
  void operator()(wl_event_queue* queue) const { wl_event_queue_destroy(queue); }
};
struct SurfaceWrapperDeleter {
  void operator()(wl_surface* wrapper) const { wl_proxy_wrapper_destroy(wrapper); }
};
struct CallbackDeleter {
  void operator()(wl_callback* callback) const { wl_callback_destroy(callback); }
};

void frame_done(void* data, wl_callback* /*callback*/, std::uint32_t /*time*/) {
  *static_cast<bool*>(data) = true;
}
constexpr wl_callback_listener frame_listener{frame_done};

// Reads the compositor's events until `done` or the deadline, dispatching only those of `queue`: SDL's own
// stay queued for SDL.
void dispatch_until(wl_display& display, wl_event_queue& queue, const bool& done,
                    std::chrono::steady_clock::time_point deadline) {
  while (!done) {
    while (wl_display_prepare_read_queue(&display, &queue) != 0)
      if (wl_display_dispatch_queue_pending(&display, &queue) < 0) return;
    if (done) {
      wl_display_cancel_read(&display);
      return;
    }
    (void)wl_display_flush(&display);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{wl_display_get_fd(&display), POLLIN, 0};
    const int ready = left.count() > 0 ? poll(&readable, 1, static_cast<int>(left.count())) : 0;
    if (ready <= 0) {
      wl_display_cancel_read(&display);
      if (ready < 0 && errno == EINTR) continue;
      return;
    }
    if (wl_display_read_events(&display) != 0) return;
    if (wl_display_dispatch_queue_pending(&display, &queue) < 0) return;
  }
}

}  // namespace

// The compositor says when it has shown the surface's current picture through a frame callback, asked for
// on a queue of the program's own, so that SDL's events are neither taken nor dispatched here. A lost
// connection ends the wait; the window's next use of it reports the loss.
void wait_until_first_picture_is_shown(SDL_Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE) fail_sdl_call("SDL_GetWindowWMInfo");
  if (info.subsystem != SDL_SYSWM_WAYLAND) return;
  wl_display& display = *info.info.wl.display;
  const std::unique_ptr<wl_event_queue, QueueDeleter> queue(wl_display_create_queue(&display));
  const std::unique_ptr<wl_surface, SurfaceWrapperDeleter> surface(
      static_cast<wl_surface*>(wl_proxy_create_wrapper(info.info.wl.surface)));
  if (!queue || !surface) return;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(surface.get()), queue.get());
  bool shown = false;
  const std::unique_ptr<wl_callback, CallbackDeleter> frame(wl_surface_frame(surface.get()));
  if (!frame) return;
  wl_callback_add_listener(frame.get(), &frame_listener, &shown);
  // The callback is the surface's pending state until a commit; the picture committed stays as it is.
  wl_surface_commit(surface.get());
  dispatch_until(display, *queue, shown, std::chrono::steady_clock::now() + longest_wait);
}

}  // namespace quillomat
