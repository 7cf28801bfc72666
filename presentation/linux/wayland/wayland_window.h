#pragma once

#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/desktop/click_counter.h"
#include "presentation/desktop/click_delivery.h"
#include "presentation/desktop/desktop_window.h"
#include "presentation/input_queue.h"
#include "presentation/linux/wayland/arrow_cursor.h"
#include "presentation/linux/wayland/picture_parts.h"
#include "presentation/linux/wayland/shm_buffers.h"
#include "presentation/linux/wayland/wayland_connection.h"
#include "presentation/linux/xkb_keyboard.h"

struct libdecor;
struct libdecor_frame;
struct libdecor_configuration;
struct libdecor_interface;
struct libdecor_frame_interface;
struct zwp_idle_inhibitor_v1;

namespace quillomat {

// The program's own window on a Wayland compositor: a toplevel with the caption as its title and app id
// org.quillomat.quillomat, its content fixed at 512 x 384, framed by libdecor (with the compositor's title
// bar where it draws one, libdecor's plugin's otherwise). The picture goes to the compositor in buffers of
// shared memory, only the parts that changed, and at most once per repaint of the compositor's; keys come
// through the compositor's keymap, the pointer as the window's, by the desktop's double-click rule.
class WaylandWindow final : public DesktopWindow {
 public:
  WaylandWindow(std::unique_ptr<WaylandConnection> connection, std::string_view caption);
  ~WaylandWindow() override;
  WaylandWindow(const WaylandWindow&) = delete;
  WaylandWindow& operator=(const WaylandWindow&) = delete;

  [[nodiscard]] Raster client() override;
  [[nodiscard]] std::chrono::nanoseconds refresh_period() const override;
  void show() override;
  void show_first_picture() override;
  void update(std::span<const Rect> parts) override;
  void deliver_input(WindowInput& input) override;

 private:
  struct DecorDeleter {
    void operator()(libdecor* context) const;
    void operator()(libdecor_frame* frame) const;
    void operator()(zwp_idle_inhibitor_v1* inhibitor) const;
  };

  // Reads and dispatches what the compositor sent, waiting for it `timeout_ms` at most (0: not at all).
  void dispatch(int timeout_ms);
  // Dispatches until `done()` or the deadline.
  template <typename Done>
  void dispatch_until(Done done, std::chrono::steady_clock::time_point deadline);
  // Sends the parts changed since the last commit, if the compositor is ready for a picture.
  void commit_changes();
  void flush();
  void use_seat(std::uint32_t capabilities);

  static void configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data);
  static void close(libdecor_frame* frame, void* data);
  static void commit(libdecor_frame* frame, void* data);
  static void dismiss_popup(libdecor_frame* frame, const char* seat, void* data);
  static void frame_done(void* data, wl_callback* callback, std::uint32_t time);
  static void surface_enter(void* data, wl_surface* surface, wl_output* output);
  static void surface_leave(void* data, wl_surface* surface, wl_output* output);

  // The pointer and the keyboard, as the compositor reports them for the window's surface.
  static void pointer_enter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                            wl_fixed_t x, wl_fixed_t y);
  static void pointer_leave(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface);
  static void pointer_motion(void* data, wl_pointer* pointer, std::uint32_t time, wl_fixed_t x, wl_fixed_t y);
  static void pointer_button(void* data, wl_pointer* pointer, std::uint32_t serial, std::uint32_t time,
                             std::uint32_t button, std::uint32_t state);
  static void keyboard_keymap(void* data, wl_keyboard* keyboard, std::uint32_t format, std::int32_t fd,
                              std::uint32_t size);
  static void keyboard_enter(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface,
                             wl_array* keys);
  static void keyboard_leave(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface);
  static void keyboard_key(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
                           std::uint32_t key, std::uint32_t state);
  static void keyboard_modifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                                 std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                                 std::uint32_t group);
  static void keyboard_repeat_info(void* data, wl_keyboard* keyboard, std::int32_t rate, std::int32_t delay);

  static libdecor_interface decor_interface;
  static libdecor_frame_interface frame_interface;
  static const wl_callback_listener frame_listener;
  static const wl_surface_listener surface_listener;
  static const wl_pointer_listener pointer_listener;
  static const wl_keyboard_listener keyboard_listener;

  std::unique_ptr<WaylandConnection> connection_;
  // The window's picture, which the program draws on and the buffers are brought up to date from.
  std::vector<unsigned char> picture_;
  ShmBuffers buffers_;
  WaylandSurfaceHandle surface_;
  std::unique_ptr<libdecor, DecorDeleter> decor_;
  std::unique_ptr<libdecor_frame, DecorDeleter> frame_;
  std::unique_ptr<zwp_idle_inhibitor_v1, DecorDeleter> idle_inhibitor_;
  CallbackHandle frame_callback_;
  PictureParts changed_;
  bool configured_ = false;
  bool picture_committed_ = false;
  bool first_picture_waits_ = false;
  std::vector<const wl_output*> entered_outputs_;

  PointerHandle pointer_;
  KeyboardHandle keyboard_;
  ArrowCursor cursor_;
  XkbKeyboard xkb_;
  ClickCounter click_counter_;
  ClickDelivery clicks_;
  bool pointer_over_picture_ = false;
  int pointer_x_ = 0;
  int pointer_y_ = 0;
  InputQueue arrived_;
  // What a listener could not do, thrown once the events are dispatched.
  std::string listener_failure_;
};

}  // namespace quillomat
