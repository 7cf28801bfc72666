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

// An X server when DISPLAY names one, as always, and a Wayland compositor when WAYLAND_DISPLAY names one
// whose socket can be found; both when both are named, X first. Nothing is probed that is not named, so no
// library complains about a variable that is missing. SDL_VIDEODRIVER "x11" or "wayland" keeps only that
// one; any other value is left to SDL.
[[nodiscard]] DisplayChoice choose_displays(const DisplayEnvironment& environment);

// The one line that says no window could be shown, after every attempt failed (or none could be made).
[[nodiscard]] std::string no_display_message(const DisplayChoice& choice);

}  // namespace quillomat
