// Where a window can be shown on Linux and other Unix desktops: an X server, a Wayland compositor.
#include "presentation/desktop/display_choice.h"

namespace quillomat {
namespace {

// Whether SDL_VIDEODRIVER asks for a driver other than `driver`, which is then not tried.
bool asks_for_another_driver(const DisplayEnvironment& environment, const char* driver) {
  // With the variable unset this is false for both drivers, so neither is ruled out.
  return environment.sdl_video_driver && *environment.sdl_video_driver != driver;
}

}  // namespace

// Attempts are listed in the order they are to be tried, Wayland before X11; with none of the
// variables set, both lists come back empty.
DisplayChoice choose_displays(const DisplayEnvironment& environment) {
  DisplayChoice choice;
  const auto& driver = environment.sdl_video_driver;
  // Any other driver becomes the sole attempt, and the display variables are not looked at.
  if (driver && *driver != "x11" && *driver != "wayland") {
    choice.attempts.push_back({"", "SDL_VIDEODRIVER=" + printable(*driver) + " did not start", {}});
    return choice;
  }
  if (environment.wayland_display && !asks_for_another_driver(environment, "wayland")) {
    const std::string& name = *environment.wayland_display;
    const std::string shown = "WAYLAND_DISPLAY=" + printable(name);
    // An absolute path names the socket by itself, so it needs no XDG_RUNTIME_DIR.
    if (name.starts_with('/')) {
      choice.attempts.push_back({"wayland", "no Wayland compositor answers at " + shown, name});
    } else if (environment.runtime_dir) {
      choice.attempts.push_back({"wayland",
                                 "no Wayland compositor answers at " + shown + " (" +
                                     printable(*environment.runtime_dir + "/" + name) + ")",
                                 name});
    } else {
      // Only a note for the failure message: an X server may still be added below.
      choice.not_tried.push_back(shown + " is set but XDG_RUNTIME_DIR is not, so its socket cannot be found");
    }
  }
  if (environment.display && !asks_for_another_driver(environment, "x11"))
    choice.attempts.push_back(
        {"x11", "the X server at DISPLAY=" + printable(*environment.display) + " did not answer", {}});
  // Here the driver can only be x11 or wayland. With SDL_VIDEODRIVER=x11 and only WAYLAND_DISPLAY
  // set, both blocks above are skipped and the note says DISPLAY is missing.
  if (driver && choice.attempts.empty() && choice.not_tried.empty())
    choice.not_tried.push_back("SDL_VIDEODRIVER=" + *driver + " asks for " +
                               (*driver == "x11" ? "an X server, but DISPLAY is not set"
                                                 : "a Wayland compositor, but WAYLAND_DISPLAY is not set"));
  return choice;
}

}  // namespace quillomat
