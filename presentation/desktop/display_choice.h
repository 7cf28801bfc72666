#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "presentation/presentation_failure.h"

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
  // "wayland": the program's own Wayland client; "x11": SDL's X11 driver; empty: SDL_VIDEODRIVER decides
  std::string driver;
  std::string failure;
  // For a Wayland compositor: WAYLAND_DISPLAY, its socket's name or path.
  std::string socket;
};

// A display of the choice that cannot show the window, in one line: the next one is tried. `answered`: the
// display is there, but the window cannot be used on it (a Wayland compositor without a seat, say).
class DisplayUnavailable : public PresentationFailure {
 public:
  explicit DisplayUnavailable(const std::string& line, bool answered = false)
      : PresentationFailure(line), answered_(answered) {}
  [[nodiscard]] bool answered() const { return answered_; }

 private:
  bool answered_;
};

// The window systems to try, in order, and why others that are named could not be tried at all.
struct DisplayChoice {
  std::vector<DisplayAttempt> attempts;
  std::vector<std::string> not_tried;
};

// The window systems to try for this environment; one implementation per platform. On Linux: a Wayland
// compositor when WAYLAND_DISPLAY names one whose socket can be found, and an X server when DISPLAY names
// one; both when both are named, Wayland first. Nothing is probed that is not named, so no library complains
// about a variable that is missing. SDL_VIDEODRIVER "x11" or "wayland" keeps only that one; any other value
// is left to SDL. On Windows: the desktop, through SDL's own choice of driver.
[[nodiscard]] DisplayChoice choose_displays(const DisplayEnvironment& environment);

// A value from the environment as it may stand in the one line of a message: control characters, which
// could break the line, are shown as '?'.
[[nodiscard]] std::string printable(const std::string& value);

// The one line that says no window could be shown, after every display tried was `unavailable` and the
// others of the choice could not be tried. It begins "no display:" unless a display answered.
[[nodiscard]] std::string no_display_message(std::span<const DisplayUnavailable> unavailable,
                                             const DisplayChoice& choice);

}  // namespace quillomat
