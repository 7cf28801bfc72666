/*
 * Connects to a Wayland compositor, binds the globals the window needs and keeps what the seat and
 * outputs report. The constructor makes two round trips: during the first, global() binds objects
 * as the registry announces them, and during the second their listeners receive capabilities,
 * modes and scales. Later events reach the same listeners whenever the display's queue is
 * dispatched, so the query methods answer from stored state without asking the compositor.
 */
#include "presentation/linux/wayland/wayland_connection.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "presentation/platform_window.h"
#include "presentation/presentation_failure.h"

#ifndef QUILLOMAT_LIBDECOR_PLUGIN_DIR
#error "QUILLOMAT_LIBDECOR_PLUGIN_DIR must name the folder libdecor loads its plugins from"
#endif

namespace quillomat {
namespace {

// The versions the window is written for: damage in buffer coordinates (wl_compositor 4), the seat's and
// the output's release requests and the keyboard's repeat rate (wl_seat 5, wl_output 3).
constexpr std::uint32_t compositor_version = 4;
constexpr std::uint32_t seat_version = 5;
constexpr std::uint32_t output_version = 3;

// Binds at the lower of the two versions, since asking for more than is offered is a protocol
// error: a seat offered at 9 is bound at 5, one offered at 3 at 3.
template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
        std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, offered < wanted ? offered : wanted));
}

void output_geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                     const char*, const char*, std::int32_t) {}
void output_mode(void* data, wl_output*, std::uint32_t flags, std::int32_t, std::int32_t,
                 std::int32_t refresh) {
  // An output may list modes it is not using; their rates must not replace the current one's.
  if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) static_cast<WaylandOutput*>(data)->refresh_millihertz = refresh;
}
void output_done(void*, wl_output*) {}
void output_scale(void* data, wl_output*, std::int32_t factor) {
  if (factor > 0) static_cast<WaylandOutput*>(data)->scale = factor;
}
void output_name(void*, wl_output*, const char*) {}
void output_description(void*, wl_output*, const char*) {}
// The name and description events begin with version 4 of wl_output, above the version bound here,
// so their handlers just fill the table.
constexpr wl_output_listener output_listener{output_geometry, output_mode, output_done,
                                             output_scale,    output_name, output_description};

// Whether libdecor finds a plugin to draw title bars with: a shared object in one of the folders it looks
// in (LIBDECOR_PLUGIN_DIR, a list, or the folder it was built with).
bool libdecor_plugin_installed() {
  const char* from_environment = std::getenv("LIBDECOR_PLUGIN_DIR");
  const std::string_view folders =
      from_environment != nullptr ? from_environment : QUILLOMAT_LIBDECOR_PLUGIN_DIR;
  // Walks a list separated by colons. For "/a:/b" the first pass takes 0 to 2 and the second 3 to
  // 5; start then becomes 6, past the length of 5, and the loop ends.
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    std::error_code error;
    // With the error code, a folder that cannot be opened gives no entries instead of throwing,
    // and the search goes on to the next.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(folders.substr(start, end - start)), error))
      if (entry.path().extension() == ".so" && entry.is_regular_file(error)) return true;
    start = end + 1;
  }
  return false;
}

// libdecor leaves the compositor's decoration manager unused where LIBDECOR_FORCE_CSD asks for its own.
bool decorations_forced_client_side() {
  const char* forced = std::getenv("LIBDECOR_FORCE_CSD");
  // Only a number other than zero counts: "1" forces it, while "0" and "yes" do not.
  return forced != nullptr && std::atoi(forced) != 0;
}

}  // namespace

const wl_registry_listener WaylandConnection::registry_listener{global, global_remove};
const wl_seat_listener WaylandConnection::seat_listener{seat_capabilities_changed, seat_name};

WaylandConnection::WaylandConnection(const DisplayAttempt& attempt)
    : display_(wl_display_connect(attempt.socket.c_str())) {
  if (!display_) throw DisplayUnavailable(attempt.failure);
  registry_.reset(wl_display_get_registry(display_.get()));
  if (!registry_) throw DisplayUnavailable(attempt.failure);
  wl_registry_add_listener(registry_.get(), &registry_listener, this);
  // Returns once the compositor has announced its globals, so the checks below see the full set.
  roundtrip(attempt.failure);
  const std::string compositor_at = "the Wayland compositor at WAYLAND_DISPLAY=" + printable(attempt.socket);
  // A wl_compositor older than version 4 counts as missing too, because global() does not bind it.
  for (const auto& [present, global] :
       {std::pair{compositor_ != nullptr, "wl_compositor 4"}, std::pair{shm_ != nullptr, "wl_shm"},
        std::pair{offers_shell_, "xdg_wm_base"}})
    if (!present)
      throw PresentationFailure(compositor_at + " offers no " + global + " to show a window with");
  const std::string seatless = compositor_at + " has no seat: no keyboard or pointer to take input from";
  if (!seat_) throw DisplayUnavailable(seatless, true);
  // The seat's capabilities, and the outputs' modes and scales, come in answer to the binding.
  roundtrip(attempt.failure);
  // Either device is enough, but a seat with touch alone is refused.
  if ((seat_capabilities_ & (WL_SEAT_CAPABILITY_KEYBOARD | WL_SEAT_CAPABILITY_POINTER)) == 0)
    throw DisplayUnavailable(seatless, true);
}

WaylandConnection::~WaylandConnection() {
  // This pointer has no handle to destroy it. The body of the destructor runs before the members
  // go, so the display is still connected here; display_ is declared first and therefore
  // disconnects last.
  if (idle_inhibit_manager_ != nullptr) zwp_idle_inhibit_manager_v1_destroy(idle_inhibit_manager_);
}

void WaylandConnection::roundtrip(const std::string& failure) {
  // Blocks until the compositor has handled all requests sent so far, running the listeners for
  // the events that arrive meanwhile.
  if (wl_display_roundtrip(display_.get()) < 0) throw DisplayUnavailable(failure);
}

// Called for each global, at the start and for any that appear later. Single objects keep the
// first one offered, so a second seat is ignored, while every output is added.
void WaylandConnection::global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                               std::uint32_t version) {
  auto& self = *static_cast<WaylandConnection*>(data);
  const std::string_view offered = interface;
  if (offered == wl_compositor_interface.name && !self.compositor_ && version >= compositor_version) {
    self.compositor_.reset(
        bind<wl_compositor>(registry, name, wl_compositor_interface, version, compositor_version));
  } else if (offered == wl_shm_interface.name && !self.shm_) {
    self.shm_.reset(bind<wl_shm>(registry, name, wl_shm_interface, version, 1));
  } else if (offered == wl_seat_interface.name && !self.seat_) {
    self.seat_.reset(bind<wl_seat>(registry, name, wl_seat_interface, version, seat_version));
    wl_seat_add_listener(self.seat_.get(), &seat_listener, &self);
  } else if (offered == wl_output_interface.name) {
    auto output = std::make_unique<WaylandOutput>();
    output->output.reset(bind<wl_output>(registry, name, wl_output_interface, version, output_version));
    // The listener holds the address of the WaylandOutput, which is allocated on its own so that
    // it stays put when the vector grows.
    wl_output_add_listener(output->output.get(), &output_listener, output.get());
    self.outputs_.push_back(std::move(output));
  } else if (offered == zwp_idle_inhibit_manager_v1_interface.name && self.idle_inhibit_manager_ == nullptr) {
    self.idle_inhibit_manager_ =
        bind<zwp_idle_inhibit_manager_v1>(registry, name, zwp_idle_inhibit_manager_v1_interface, version, 1);
  } else if (offered == "xdg_wm_base") {
    // libdecor binds the shell; the window needs it to be there.
    self.offers_shell_ = true;
  } else if (offered == "zxdg_decoration_manager_v1") {
    // libdecor binds it itself; the window only needs to know that the compositor draws title bars.
    self.offers_decoration_manager_ = true;
  }
}

// An output unplugged while the program runs keeps its place here: the window only reads rates and scales.
void WaylandConnection::global_remove(void*, wl_registry*, std::uint32_t) {}

void WaylandConnection::seat_capabilities_changed(void* data, wl_seat*, std::uint32_t capabilities) {
  auto& self = *static_cast<WaylandConnection*>(data);
  self.seat_capabilities_ = capabilities;
  // No callback is set while the constructor waits for the first capabilities; the stored value
  // covers that gap.
  if (self.seat_capabilities_changed_) self.seat_capabilities_changed_(capabilities);
}

void WaylandConnection::seat_name(void*, wl_seat*, const char*) {}

// Replaces any earlier callback and calls the new one at once with the capabilities already known,
// since their event came during construction. `changed` must hold a function, as an empty one
// would throw here.
void WaylandConnection::on_seat_capabilities(std::function<void(std::uint32_t)> changed) {
  seat_capabilities_changed_ = std::move(changed);
  seat_capabilities_changed_(seat_capabilities_);
}

bool WaylandConnection::offers_title_bar() const {
  // Forcing client-side decorations rules out the compositor's title bar but not a plugin's, so
  // the folders are still searched then.
  return (offers_decoration_manager_ && !decorations_forced_client_side()) || libdecor_plugin_installed();
}

// Compares proxy pointers; null or an output not bound by this connection gives nullptr.
const WaylandOutput* WaylandConnection::output(const wl_output* output) const {
  for (const auto& known : outputs_)
    if (known->output.get() == output) return known.get();
  return nullptr;
}

std::optional<std::chrono::nanoseconds> WaylandConnection::refresh_period() const {
  // Rates are stored in thousandths of a hertz, so 59940 is passed on as 59.94. Outputs that told
  // no rate are passed over, in the order they were announced.
  for (const auto& known : outputs_)
    if (known->refresh_millihertz > 0) return refresh_period_of(known->refresh_millihertz / 1000.0);
  return std::nullopt;
}

int WaylandConnection::largest_scale() const {
  // Starting at 1 gives a usable scale even when there is no output.
  int largest = 1;
  for (const auto& known : outputs_)
    largest = std::max(largest, known->scale);
  return largest;
}

void WaylandConnection::fail_if_lost() const {
  // Reads the error libwayland has recorded for the display without waiting or dispatching, so a
  // loss shows only after some earlier call has run into it.
  if (wl_display_get_error(display_.get()) != 0) throw PresentationFailure(wayland_loss_message);
}

}  // namespace quillomat
