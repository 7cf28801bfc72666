// The window on a Linux desktop: the program's own on a Wayland compositor, SDL's on an X server.
#include <memory>
#include <vector>

#include "presentation/desktop/desktop_window.h"
#include "presentation/desktop/display_choice.h"
#include "presentation/desktop/sdl_window.h"
#include "presentation/linux/wayland/wayland_connection.h"
#include "presentation/linux/wayland/wayland_window.h"

namespace quillomat {

// The displays of the choice in turn, Wayland first. A compositor where the window would get no title bar
// (it draws none, and no plugin of libdecor's is installed to draw one) is kept for last: the X server, where
// there is one, gives the window its title bar; without one, a window with no title bar beats no window.
std::unique_ptr<DesktopWindow> open_desktop_window(std::string_view caption) {
  const DisplayChoice choice = choose_displays(DisplayEnvironment::of_process());
  std::vector<DisplayUnavailable> unavailable;
  std::unique_ptr<WaylandConnection> without_title_bar;
  for (const DisplayAttempt& attempt : choice.attempts) {
    try {
      if (attempt.driver != "wayland") return std::make_unique<SdlWindow>(caption, attempt);
      auto connection = std::make_unique<WaylandConnection>(attempt);
      if (connection->offers_title_bar())
        return std::make_unique<WaylandWindow>(std::move(connection), caption);
      without_title_bar = std::move(connection);
    } catch (const DisplayUnavailable& failure) {
      unavailable.push_back(failure);
    }
  }
  if (without_title_bar) return std::make_unique<WaylandWindow>(std::move(without_title_bar), caption);
  throw PresentationFailure(no_display_message(unavailable, choice));
}

}  // namespace quillomat
