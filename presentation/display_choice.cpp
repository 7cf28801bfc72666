/*
 * Turns four environment variables into an ordered list of drivers to try, and into one error line
 * when none works. The choice depends only on the struct it is given, not on the process. Each
 * attempt carries its failure text from the start, so the message needs no second look at the
 * environment.
 */
#include "presentation/display_choice.h"

#include <cstdlib>

namespace quillomat {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so an empty DISPLAY leads to no attempt.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// A value from the environment as it may stand in the one line of a message: control characters, which
// could break the line, are shown as '?'.
std::string printable(const std::string& value) {
  std::string shown = value;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return shown;
}

// True when SDL_VIDEODRIVER is set to something other than `driver`, which rules `driver` out;
// when it is unset, nothing is ruled out.
bool wants_only(const DisplayEnvironment& environment, const char* driver) {
  return environment.sdl_video_driver && *environment.sdl_video_driver != driver;
}

}  // namespace

DisplayEnvironment DisplayEnvironment::of_process() {
  return {variable("DISPLAY"), variable("WAYLAND_DISPLAY"), variable("XDG_RUNTIME_DIR"),
          variable("SDL_VIDEODRIVER")};
}

DisplayChoice choose_displays(const DisplayEnvironment& environment) {
  DisplayChoice choice;
  const auto& driver = environment.sdl_video_driver;
  // With an empty driver name the caller sets no driver hint, and the display variables are not
  // consulted.
  if (driver && *driver != "x11" && *driver != "wayland") {
    choice.attempts.push_back({"", "SDL_VIDEODRIVER=" + printable(*driver) + " did not start"});
    return choice;
  }
  if (environment.display && !wants_only(environment, "x11"))
    choice.attempts.push_back(
        {"x11", "the X server at DISPLAY=" + printable(*environment.display) + " did not answer"});
  if (environment.wayland_display && !wants_only(environment, "wayland")) {
    const std::string& name = *environment.wayland_display;
    const std::string shown = "WAYLAND_DISPLAY=" + printable(name);
    // An absolute socket path needs no XDG_RUNTIME_DIR; a relative one, such as wayland-0 under
    // /run/user/1000, is reported as /run/user/1000/wayland-0.
    if (name.starts_with('/')) {
      choice.attempts.push_back({"wayland", "no Wayland compositor answers at " + shown});
    } else if (environment.runtime_dir) {
      choice.attempts.push_back({"wayland", "no Wayland compositor answers at " + shown + " (" +
                                                printable(*environment.runtime_dir + "/" + name) + ")"});
    } else {
      choice.not_tried.push_back(shown + " is set but XDG_RUNTIME_DIR is not, so its socket cannot be found");
    }
  }
  // Reached with nothing recorded when the requested driver's own variable is unset, even if the
  // other window system's is set.
  if (driver && choice.attempts.empty() && choice.not_tried.empty())
    choice.not_tried.push_back("SDL_VIDEODRIVER=" + *driver + " asks for " +
                               (*driver == "x11" ? "an X server, but DISPLAY is not set"
                                                 : "a Wayland compositor, but WAYLAND_DISPLAY is not set"));
  return choice;
}

std::string no_display_message(const DisplayChoice& choice) {
  std::string message = "no display: ";
  if (choice.attempts.empty() && choice.not_tried.empty())
    return message + "neither DISPLAY nor WAYLAND_DISPLAY is set, so there is no X server or Wayland " +
           "compositor to show the window on";
  // Empty before the first reason and "; " afterwards, across both lists, so attempts and untried
  // systems read as one sequence.
  const char* separator = "";
  for (const auto& attempt : choice.attempts) {
    message += separator + attempt.failure;
    separator = "; ";
  }
  for (const auto& reason : choice.not_tried) {
    message += separator + reason;
    separator = "; ";
  }
  return message;
}

}  // namespace quillomat
