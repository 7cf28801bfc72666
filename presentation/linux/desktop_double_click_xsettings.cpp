// The desktop's double-click rule on Linux: on an X server the rule its settings daemon publishes as
// XSETTINGS, read once on SDL's own connection to the server when the window has been made. On a Wayland
// compositor SDL's window has no such source; SDL's rule stays.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "presentation/desktop/desktop_double_click.h"
#include "presentation/desktop/sdl_double_click_hints.h"
#include "presentation/linux/xsettings_x11.h"

namespace quillomat {
namespace {

// The screen the window is on; the display's default where the server does not say.
int screen_of(Display& display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(&display, window, &attributes) != 0 && attributes.screen != nullptr)
    return XScreenNumberOfScreen(attributes.screen);
  return DefaultScreen(&display);
}

}  // namespace

// A window system SDL cannot describe leaves SDL's rule in place: a preference of the desktop that cannot be
// read is no reason to stop.
void follow_the_desktops_double_click_rule(SDL_Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display& display = *info.info.x11.display;
  give_sdl_the_double_click_rule(
      double_click_rule_from_xsettings(display, screen_of(display, info.info.x11.window)));
}

}  // namespace quillomat
