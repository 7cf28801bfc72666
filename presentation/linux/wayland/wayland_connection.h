#pragma once

#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "presentation/desktop/display_choice.h"
#include "presentation/linux/wayland/wayland_handles.h"

struct zwp_idle_inhibit_manager_v1;

namespace quillomat {

// One output of the compositor's, as far as the window cares: its scale and its current refresh rate.
struct WaylandOutput {
  OutputHandle output;
  int scale = 1;
  int refresh_millihertz = 0;  // 0: not told
};

// The connection to a Wayland compositor and the globals the window is built from: the compositor, shared
// memory, the first seat and the outputs, and whether the compositor lets windows keep the screen awake and
// draws title bars itself.
class WaylandConnection {
 public:
  // Connects to the compositor `attempt` names and learns its globals and its seat. Fails with a
  // DisplayUnavailable when no compositor answers there, or when it has no seat with a keyboard or a pointer
  // (a headless compositor, a kiosk without input devices), and with a PresentationFailure when it lacks
  // the compositor or shared memory globals every window needs.
  explicit WaylandConnection(const DisplayAttempt& attempt);
  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  [[nodiscard]] wl_display& display() const { return *display_; }
  [[nodiscard]] wl_compositor& compositor() const { return *compositor_; }
  [[nodiscard]] wl_shm& shm() const { return *shm_; }
  [[nodiscard]] wl_seat& seat() const { return *seat_; }
  [[nodiscard]] zwp_idle_inhibit_manager_v1* idle_inhibit_manager() const { return idle_inhibit_manager_; }

  // Whether the window gets a title bar here: the compositor draws it (it offers the xdg decoration manager),
  // or a plugin of libdecor's is installed to draw it.
  [[nodiscard]] bool offers_title_bar() const;

  // The seat's capabilities (WL_SEAT_CAPABILITY_*), and who is told when they change.
  [[nodiscard]] std::uint32_t seat_capabilities() const { return seat_capabilities_; }
  void on_seat_capabilities(std::function<void(std::uint32_t)> changed);

  // The output `output` is, if it is one of the compositor's.
  [[nodiscard]] const WaylandOutput* output(const wl_output* output) const;
  // The refresh period of the first output that tells its rate, if any does.
  [[nodiscard]] std::optional<std::chrono::nanoseconds> refresh_period() const;
  // The largest scale of the outputs.
  [[nodiscard]] int largest_scale() const;

  // Throws the loss's one line when the connection has failed: the compositor went away or closed it.
  void fail_if_lost() const;

 private:
  static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void global_remove(void* data, wl_registry* registry, std::uint32_t name);
  static void seat_capabilities_changed(void* data, wl_seat* seat, std::uint32_t capabilities);
  static void seat_name(void* data, wl_seat* seat, const char* name);
  void roundtrip(const std::string& failure);

  static const wl_registry_listener registry_listener;
  static const wl_seat_listener seat_listener;

  DisplayConnection display_;
  RegistryHandle registry_;
  CompositorHandle compositor_;
  ShmHandle shm_;
  SeatHandle seat_;
  std::vector<std::unique_ptr<WaylandOutput>> outputs_;
  zwp_idle_inhibit_manager_v1* idle_inhibit_manager_ = nullptr;
  bool offers_shell_ = false;
  bool offers_decoration_manager_ = false;
  std::uint32_t seat_capabilities_ = 0;
  std::function<void(std::uint32_t)> seat_capabilities_changed_;
};

// The one line for a connection that failed under the program.
inline constexpr const char* wayland_loss_message =
    "lost the display: the Wayland compositor closed the connection";

}  // namespace quillomat
