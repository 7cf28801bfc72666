#include "presentation/linux/wayland/wayland_window.h"

#include <libdecor.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "presentation/linux/desktop_settings_portal.h"
#include "presentation/picture_area.h"
#include "presentation/platform_window.h"
#include "presentation/presentation_failure.h"

namespace quillomat {
namespace {

constexpr const char* app_id = "org.quillomat.quillomat";
constexpr int width = picture_area::client_width;
constexpr int height = picture_area::client_height;
// A compositor shows a committed picture at its next repaint, and says so: the first picture waits for that
// before the run goes on, or the run's first frame would replace frame 0 within the same repaint. At most a
// quarter of a second, should the window not be shown at all.
constexpr auto longest_first_picture_wait = std::chrono::milliseconds(250);
// The compositor answers a new window with its first configuration within a roundtrip or two.
constexpr auto longest_configure_wait = std::chrono::seconds(5);

MonotonicTime now() {
  return std::chrono::steady_clock::now().time_since_epoch();
}

int milliseconds_until(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// The button as the program numbers them (left 1, middle 2, right 3, then the others), from its Linux
// input code.
int program_button(std::uint32_t code) {
  switch (code) {
    case BTN_LEFT:
      return 1;
    case BTN_MIDDLE:
      return 2;
    case BTN_RIGHT:
      return 3;
    default:
      return code > BTN_MIDDLE && code < BTN_MIDDLE + 29 ? static_cast<int>(code - BTN_MIDDLE) + 3 : 0;
  }
}

// libdecor reports a compositor without xdg_wm_base, which the connection has ruled out, and a frame whose
// smallest size is larger than its largest, which a window of one fixed size cannot have.
void decor_error(libdecor*, libdecor_error, const char*) {}

void ignore_pointer_axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void ignore_pointer_frame(void*, wl_pointer*) {}
void ignore_pointer_axis_source(void*, wl_pointer*, std::uint32_t) {}
void ignore_pointer_axis_stop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void ignore_pointer_axis_discrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

}  // namespace

const wl_callback_listener WaylandWindow::frame_listener{frame_done};
const wl_surface_listener WaylandWindow::surface_listener{surface_enter, surface_leave};
const wl_pointer_listener WaylandWindow::pointer_listener{pointer_enter,
                                                          pointer_leave,
                                                          pointer_motion,
                                                          pointer_button,
                                                          ignore_pointer_axis,
                                                          ignore_pointer_frame,
                                                          ignore_pointer_axis_source,
                                                          ignore_pointer_axis_stop,
                                                          ignore_pointer_axis_discrete,
                                                          ignore_pointer_axis_discrete};
const wl_keyboard_listener WaylandWindow::keyboard_listener{
    keyboard_keymap, keyboard_enter, keyboard_leave, keyboard_key, keyboard_modifiers, keyboard_repeat_info};

libdecor_interface WaylandWindow::decor_interface{decor_error, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
libdecor_frame_interface WaylandWindow::frame_interface{
    configure, close, commit, dismiss_popup, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};

void WaylandWindow::DecorDeleter::operator()(libdecor* context) const {
  libdecor_unref(context);
}
void WaylandWindow::DecorDeleter::operator()(libdecor_frame* frame) const {
  libdecor_frame_unref(frame);
}
void WaylandWindow::DecorDeleter::operator()(zwp_idle_inhibitor_v1* inhibitor) const {
  zwp_idle_inhibitor_v1_destroy(inhibitor);
}

WaylandWindow::WaylandWindow(std::unique_ptr<WaylandConnection> connection, std::string_view caption)
    : connection_(std::move(connection)),
      picture_(static_cast<std::size_t>(width) * height * bytes_per_pixel(ShmBuffers::layout)),
      buffers_(connection_->shm(), width, height),
      surface_(wl_compositor_create_surface(&connection_->compositor())),
      cursor_(connection_->compositor(), connection_->shm()),
      click_counter_(double_click_rule_from_portal()) {
  if (!surface_) throw PresentationFailure("wl_compositor_create_surface failed");
  wl_surface_add_listener(surface_.get(), &surface_listener, this);
  decor_.reset(libdecor_new(&connection_->display(), &decor_interface));
  if (!decor_) throw PresentationFailure("libdecor_new failed");
  frame_.reset(libdecor_decorate(decor_.get(), surface_.get(), &frame_interface, this));
  if (!frame_) throw PresentationFailure("libdecor_decorate failed");
  const std::string title(caption);
  libdecor_frame_set_title(frame_.get(), title.c_str());
  libdecor_frame_set_app_id(frame_.get(), app_id);
  libdecor_frame_set_min_content_size(frame_.get(), width, height);
  libdecor_frame_set_max_content_size(frame_.get(), width, height);
  libdecor_frame_unset_capabilities(frame_.get(), LIBDECOR_ACTION_RESIZE);
  connection_->on_seat_capabilities([this](std::uint32_t capabilities) { use_seat(capabilities); });
  // A toplevel without a picture is not on screen: it is mapped and configured now, while the frames are
  // still being decoded, and shown with its first picture. The compositor's first configuration, and the
  // title bar libdecor's plugin draws for it, are then no part of the time to the first picture.
  libdecor_frame_map(frame_.get());
  dispatch_until([this] { return configured_; }, std::chrono::steady_clock::now() + longest_configure_wait);
  if (!configured_) throw PresentationFailure("the Wayland compositor did not configure the window");
}

WaylandWindow::~WaylandWindow() {
  // What the compositor was asked last is sent before the connection closes with the window.
  (void)wl_display_flush(&connection_->display());
}

Raster WaylandWindow::client() {
  return {picture_.data(), width, height, width * bytes_per_pixel(ShmBuffers::layout), ShmBuffers::layout};
}

std::chrono::nanoseconds WaylandWindow::refresh_period() const {
  for (const wl_output* output : entered_outputs_)
    if (const WaylandOutput* known = connection_->output(output);
        known != nullptr && known->refresh_millihertz > 0)
      return refresh_period_of(known->refresh_millihertz / 1000.0);
  if (const auto period = connection_->refresh_period()) return *period;
  return refresh_period_of(0);
}

// The window is configured already: it comes on screen with its first picture.
void WaylandWindow::show() {
  // The screen saver stays off while the window shows the animation, as SDL keeps it off on X.
  if (zwp_idle_inhibit_manager_v1* manager = connection_->idle_inhibit_manager())
    idle_inhibitor_.reset(zwp_idle_inhibit_manager_v1_create_inhibitor(manager, surface_.get()));
}

void WaylandWindow::show_first_picture() {
  first_picture_waits_ = true;
  changed_.add(client().bounds());
  commit_changes();
  dispatch_until([this] { return !frame_callback_; },
                 std::chrono::steady_clock::now() + longest_first_picture_wait);
  first_picture_waits_ = false;
}

void WaylandWindow::update(std::span<const Rect> parts) {
  changed_.add(parts);
  commit_changes();
  flush();
}

void WaylandWindow::deliver_input(WindowInput& input) {
  dispatch(0);
  // The compositor may have released a buffer the changes were waiting for; a picture committed on its frame
  // callback, in the dispatch, goes now too, not a turn later.
  commit_changes();
  flush();
  for (const char16_t code : xkb_.repeats_due(now()))
    arrived_.typed(code);
  arrived_.deliver_to(input);
}

// What was asked reaches the compositor now. A compositor that reads nothing for a while leaves the rest in
// libwayland's buffer for the next flush.
void WaylandWindow::flush() {
  if (wl_display_flush(&connection_->display()) < 0 && errno != EAGAIN) {
    connection_->fail_if_lost();
    throw PresentationFailure(wayland_loss_message);
  }
}

// What goes wrong in a listener is thrown from here, once the compositor's events are dispatched: an
// exception must not unwind through libwayland's dispatch.
void WaylandWindow::dispatch(int timeout_ms) {
  if (libdecor_dispatch(decor_.get(), timeout_ms) < 0) {
    connection_->fail_if_lost();
    throw PresentationFailure(wayland_loss_message);
  }
  connection_->fail_if_lost();
  if (!listener_failure_.empty()) throw PresentationFailure(listener_failure_);
}

template <typename Done>
void WaylandWindow::dispatch_until(Done done, std::chrono::steady_clock::time_point deadline) {
  while (!done() && std::chrono::steady_clock::now() < deadline)
    dispatch(milliseconds_until(deadline));
}

// A picture is committed once the compositor has shown the one before (its frame callback came) and a buffer
// is free; until then the changes add up. A window the compositor does not show (minimised, on another
// workspace) gets no frame callbacks, so nothing waits for one: the changes go with the next commit.
void WaylandWindow::commit_changes() {
  if (changed_.empty() || frame_callback_ || !configured_) return;
  wl_buffer* const buffer = buffers_.next(client(), changed_);
  if (buffer == nullptr) return;
  wl_surface_attach(surface_.get(), buffer, 0, 0);
  for (const Rect& part : changed_.rects())
    wl_surface_damage_buffer(surface_.get(), part.x, part.y, part.w, part.h);
  frame_callback_.reset(wl_surface_frame(surface_.get()));
  if (frame_callback_) wl_callback_add_listener(frame_callback_.get(), &frame_listener, this);
  wl_surface_commit(surface_.get());
  changed_.clear();
  picture_committed_ = true;
}

void WaylandWindow::frame_done(void* data, wl_callback*, std::uint32_t) {
  auto& self = *static_cast<WaylandWindow*>(data);
  self.frame_callback_.reset();
  self.commit_changes();
}

void WaylandWindow::configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
  auto& self = *static_cast<WaylandWindow*>(data);
  libdecor_state* const state = libdecor_state_new(width, height);
  libdecor_frame_commit(frame, state, configuration);
  libdecor_state_free(state);
  self.configured_ = true;
  // The configuration is taken with the surface's next commit: one that is made now where a picture is shown,
  // with the first picture whole again while it waits to be seen.
  if (!self.picture_committed_) return;
  if (self.first_picture_waits_) {
    self.changed_.add(self.client().bounds());
    self.commit_changes();
    if (self.changed_.empty()) return;
  }
  wl_surface_commit(self.surface_.get());
}

void WaylandWindow::close(libdecor_frame*, void* data) {
  static_cast<WaylandWindow*>(data)->arrived_.close_requested();
}

void WaylandWindow::commit(libdecor_frame*, void* data) {
  wl_surface_commit(static_cast<WaylandWindow*>(data)->surface_.get());
}

void WaylandWindow::dismiss_popup(libdecor_frame*, const char*, void*) {}

void WaylandWindow::surface_enter(void* data, wl_surface*, wl_output* output) {
  static_cast<WaylandWindow*>(data)->entered_outputs_.push_back(output);
}

void WaylandWindow::surface_leave(void* data, wl_surface*, wl_output* output) {
  auto& outputs = static_cast<WaylandWindow*>(data)->entered_outputs_;
  std::erase(outputs, output);
}

void WaylandWindow::use_seat(std::uint32_t capabilities) {
  wl_seat& seat = connection_->seat();
  const bool has_pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  const bool has_keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (has_pointer && !pointer_) {
    pointer_.reset(wl_seat_get_pointer(&seat));
    if (pointer_) wl_pointer_add_listener(pointer_.get(), &pointer_listener, this);
  } else if (!has_pointer && pointer_) {
    pointer_.reset();
    pointer_over_picture_ = false;
    clicks_.leave();
  }
  if (has_keyboard && !keyboard_) {
    keyboard_.reset(wl_seat_get_keyboard(&seat));
    if (keyboard_) wl_keyboard_add_listener(keyboard_.get(), &keyboard_listener, this);
  } else if (!has_keyboard && keyboard_) {
    keyboard_.reset();
    xkb_.leave();
  }
}

// The pointer's events are the window's over its own surface; over the title bar's they are libdecor's.
void WaylandWindow::pointer_enter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                                  wl_fixed_t x, wl_fixed_t y) {
  auto& self = *static_cast<WaylandWindow*>(data);
  self.pointer_over_picture_ = surface == self.surface_.get();
  if (!self.pointer_over_picture_) return;
  int scale = 1;
  for (const wl_output* output : self.entered_outputs_)
    if (const WaylandOutput* known = self.connection_->output(output)) scale = std::max(scale, known->scale);
  self.cursor_.show(*pointer, serial,
                    self.entered_outputs_.empty() ? self.connection_->largest_scale() : scale);
  pointer_motion(data, pointer, 0, x, y);
}

void WaylandWindow::pointer_leave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
  auto& self = *static_cast<WaylandWindow*>(data);
  if (surface != self.surface_.get()) return;
  self.pointer_over_picture_ = false;
  self.clicks_.leave();
}

void WaylandWindow::pointer_motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
  auto& self = *static_cast<WaylandWindow*>(data);
  if (!self.pointer_over_picture_) return;
  self.pointer_x_ = wl_fixed_to_int(x);
  self.pointer_y_ = wl_fixed_to_int(y);
  self.arrived_.pointer_moved({self.pointer_x_, self.pointer_y_, self.clicks_.captured()});
}

void WaylandWindow::pointer_button(void* data, wl_pointer*, std::uint32_t, std::uint32_t time,
                                   std::uint32_t code, std::uint32_t state) {
  auto& self = *static_cast<WaylandWindow*>(data);
  const int button = program_button(code);
  if (!self.pointer_over_picture_ || button == 0) return;
  if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
    // The compositor's time of the press, in milliseconds: when the user pressed, however late the program
    // reads it.
    const int clicks =
        self.click_counter_.press(button, self.pointer_x_, self.pointer_y_, std::chrono::milliseconds(time));
    self.clicks_.press(button, self.pointer_x_, self.pointer_y_, clicks, self.arrived_);
  } else {
    self.clicks_.release(button, self.pointer_x_, self.pointer_y_, self.arrived_);
  }
}

void WaylandWindow::keyboard_keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                                    std::uint32_t size) {
  auto& self = *static_cast<WaylandWindow*>(data);
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
    void* const mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
      try {
        self.xkb_.use_keymap(std::string_view(static_cast<const char*>(mapped), size));
      } catch (const PresentationFailure& failure) {
        self.listener_failure_ = failure.what();
      }
      munmap(mapped, size);
    }
  }
  ::close(fd);
}

// The keyboard's focus is the window's, title bar and all: its keys are the picture area's.
void WaylandWindow::keyboard_enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}

void WaylandWindow::keyboard_leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
  static_cast<WaylandWindow*>(data)->xkb_.leave();
}

void WaylandWindow::keyboard_key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                                 std::uint32_t state) {
  auto& self = *static_cast<WaylandWindow*>(data);
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
    for (const char16_t code : self.xkb_.press(key, now()))
      self.arrived_.typed(code);
  } else {
    self.xkb_.release(key);
  }
}

void WaylandWindow::keyboard_modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                                       std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  static_cast<WaylandWindow*>(data)->xkb_.set_modifiers(depressed, latched, locked, group);
}

void WaylandWindow::keyboard_repeat_info(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
  static_cast<WaylandWindow*>(data)->xkb_.set_repeat(rate, delay);
}

}  // namespace quillomat
