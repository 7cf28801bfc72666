// The window on the Windows desktop: SDL's.
#include <memory>

#include "presentation/desktop/desktop_window.h"
#include "presentation/desktop/display_choice.h"
#include "presentation/desktop/sdl_window.h"

namespace quillomat {

std::unique_ptr<DesktopWindow> open_desktop_window(std::string_view caption) {
  const DisplayChoice choice = choose_displays(DisplayEnvironment::of_process());
  try {
    // Only the first attempt is tried, and front() needs the list to hold one; choose_displays for
    // Windows returns exactly one on either path.
    return std::make_unique<SdlWindow>(caption, choice.attempts.front());
  } catch (const DisplayUnavailable& failure) {
    // The span views the caught exception in place, so the message is built inside this handler.
    throw PresentationFailure(no_display_message(std::span(&failure, 1), choice));
  }
}

}  // namespace quillomat
