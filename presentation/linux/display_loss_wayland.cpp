#include "presentation/desktop/display_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

#include "presentation/desktop/sdl_call_failure.h"
#include "presentation/presentation_failure.h"

namespace quillomat {

// SDL turns a failed read from the compositor into a request to quit and carries on. The connection keeps
// its error (the compositor went away, or closed the connection over a protocol error), so it tells the loss
// from the user's close. On X11 a lost connection has ended the program before any request could reach the
// window.
void fail_if_display_is_lost(SDL_Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE) fail_sdl_call("SDL_GetWindowWMInfo");
  if (info.subsystem != SDL_SYSWM_WAYLAND) return;
  if (wl_display_get_error(info.info.wl.display) != 0)
    throw PresentationFailure("lost the display: the Wayland compositor closed the connection");
}

}  // namespace quillomat
