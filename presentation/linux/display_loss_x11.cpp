#include "presentation/desktop/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace quillomat {
namespace {

// Xlib calls this when the connection breaks, from inside whatever call found it broken. Nothing that talks
// to the display can run any more, so it writes its line and leaves at once, without unwinding.
[[noreturn]] int on_x_display_lost(Display*) {
  static constexpr char line[] = "quillomat: lost the display: the X server closed the connection\n";
  [[maybe_unused]] const auto written = write(STDERR_FILENO, line, sizeof line - 1);
  _exit(1);
}

}  // namespace

void end_run_when_display_is_lost(std::string_view video_driver) {
  if (video_driver == "x11") XSetIOErrorHandler(on_x_display_lost);
}

}  // namespace quillomat
