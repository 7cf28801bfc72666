#include "tests/support/weston_headless.h"

namespace quillomat::test {

WestonHeadless::WestonHeadless() : compositor_("weston") {
  const std::string socket = "quillomat-headless";
  // No configuration file of the user's: nothing of it can add a seat or change the shell.
  compositor_.start({"--backend=headless-backend.so", "--no-config", "--idle-time=0", "--socket=" + socket},
                    environment_without({"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}));
  compositor_.wait_for_socket(socket);
}

}  // namespace quillomat::test
