#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillomat {

// What the environment says about where a window can be shown.
struct DisplayEnvironment {
  std::optional<std::string> display;           // DISPLAY: an X server
  std::optional<std::string> wayland_display;   // WAYLAND_DISPLAY: a Wayland compositor's socket
  std::optional<std::string> runtime_dir;       // XDG_RUNTIME_DIR: where a relative socket name lies
  std::optional<std::string> sdl_video_driver;  // SDL_VIDEODRIVER: the user's own choice of driver

  // The variables of this process.
  [[nodiscard]] static DisplayEnvironment of_process();
};

// One window system to start, and what to tell the user when it does not start.
struct DisplayAttempt {
  std::string driver;  // SDL's video driver, "x11" or "wayland"; empty: SDL_VIDEODRIVER decides
  std::string failure;
};

// The window systems to try, in order, and why others that are named could not be tried at all.
struct DisplayChoice {
  std::vector<DisplayAttempt> attempts;
  std::vector<std::string> not_tried;
};

// The window systems to try for this environment; one implementation per platform. On Linux: an X server
// when DISPLAY names one, as always, and a Wayland compositor when WAYLAND_DISPLAY names one whose socket can
// be found; both when both are named, X first. Nothing is probed that is not named, so no library complains
// about a variable that is missing. SDL_VIDEODRIVER "x11" or "wayland" keeps only that one; any other value
// is left to SDL. On Windows: the desktop, through SDL's own choice of driver.
[[nodiscard]] DisplayChoice choose_displays(const DisplayEnvironment& environment);

// A value from the environment as it may stand in the one line of a message: control characters, which
// could break the line, are shown as '?'.
[[nodiscard]] std::string printable(const std::string& value);

// The one line that says no window could be shown, after every attempt failed (or none could be made).
[[nodiscard]] std::string no_display_message(const DisplayChoice& choice);

}  // namespace quillomat
