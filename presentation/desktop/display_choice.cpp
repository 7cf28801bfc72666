/*
 * Reads the display variables of the process and builds the one-line message for a run without a
 * display, joining the failures of the displays tried with the reasons others were skipped.
 */
#include "presentation/desktop/display_choice.h"

#include <cstdlib>

namespace quillomat {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty string counts as unset.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace

std::string printable(const std::string& value) {
  std::string shown = value;
  // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and become
  // '?'.
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return shown;
}

DisplayEnvironment DisplayEnvironment::of_process() {
  return {variable("DISPLAY"), variable("WAYLAND_DISPLAY"), variable("XDG_RUNTIME_DIR"),
          variable("SDL_VIDEODRIVER")};
}

std::string no_display_message(std::span<const DisplayUnavailable> unavailable, const DisplayChoice& choice) {
  bool answered = false;
  for (const auto& display : unavailable)
    answered = answered || display.answered();
  std::string message = answered ? "" : "no display: ";
  if (unavailable.empty() && choice.not_tried.empty())
    return message + "neither DISPLAY nor WAYLAND_DISPLAY is set, so there is no X server or Wayland " +
           "compositor to show the window on";
  // Carried across both loops: unanswered failure A and reason B give "no display: A; B".
  const char* separator = "";
  for (const auto& display : unavailable) {
    message += separator;
    message += display.what();
    separator = "; ";
  }
  for (const auto& reason : choice.not_tried) {
    message += separator + reason;
    separator = "; ";
  }
  return message;
}

}  // namespace quillomat
