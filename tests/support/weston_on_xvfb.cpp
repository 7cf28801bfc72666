#include "tests/support/weston_on_xvfb.h"

#include <chrono>
#include <stdexcept>

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

const std::string output_caption = "Weston Compositor - screen0";

// Sets the X server's keyboard layout, as a user's `setxkbmap` does.
void set_keyboard_layout(const std::string& display_name, const std::string& layout) {
  ChildProcess setxkbmap({"setxkbmap", "-display", display_name, "-layout", layout}, environment_without({}),
                         true);
  const auto status = setxkbmap.wait_for_exit(10s);
  if (status != 0)
    throw std::runtime_error(
        "setxkbmap -display " + display_name + " -layout " + layout + " " + setxkbmap.how_it_ended() +
        (status == 127 ? " (is x11-xkb-utils installed?)" : "") + ": " + setxkbmap.read_stderr());
}

}  // namespace

WestonOnXvfb::WestonOnXvfb(const std::string& keyboard_layout)
    : CompositorOnXvfb("weston", WaylandCompositor::User::test) {
  if (!keyboard_layout.empty()) set_keyboard_layout(x_display_name(), keyboard_layout);
  // A configuration of its own: windows appear and go at once, without the fade or zoom that would show
  // them half drawn for a while. No screen lock after idle time, and no Xwayland, which would take another
  // X display number.
  const std::string config = compositor().runtime_folder().write_file(
      "weston.ini",
      "[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n");
  const std::string socket = "quillomat-test";
  compositor().start({"--backend=x11-backend.so", "--use-pixman", "--config=" + config, "--idle-time=0",
                      "--width=" + std::to_string(output_width), "--height=" + std::to_string(output_height),
                      "--socket=" + socket},
                     with_variables(environment_without({"WAYLAND_DISPLAY", "WAYLAND_SOCKET"}),
                                    {"DISPLAY=" + x_display_name()}));
  take_output_window([](const std::string& caption) { return caption == output_caption; }, output_width,
                     output_height);
  compositor().wait_for_socket(socket);
}

}  // namespace quillomat::test
