#include "presentation/sdl_video.h"

#include <SDL.h>

#include <string>
#include <string_view>
#include <utility>

#include "presentation/display_loss.h"
#include "presentation/presentation_failure.h"

namespace quillomat {

SdlVideo::SdlVideo() {
  // The window is drawn in software through its own surface: an accelerated path would only add a GL
  // context and its memory for a picture that is copied unscaled. And a click that brings the window to the
  // front, or arrives in one batch with its focus, is still a click on the picture area.
  constexpr std::pair<const char*, const char*> hints[] = {
      {SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"},
      {SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1"},
  };
  for (const auto& [hint, value] : hints)
    if (SDL_SetHintWithPriority(hint, value, SDL_HINT_OVERRIDE) != SDL_TRUE)
      fail_sdl_call(std::string("SDL_SetHintWithPriority(") + hint + ")");
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    throw PresentationFailure(std::string("no display: SDL_Init: ") + SDL_GetError());
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  if (name.empty() || name == "offscreen" || name == "dummy") {
    SDL_Quit();
    // Built up with append: GCC 12 at -O3 warns falsely (-Wrestrict) about "\"" + std::string(name).
    const std::string shown =
        name.empty() ? std::string("none") : std::string("\"").append(name).append("\"");
    throw PresentationFailure("no display: SDL_GetCurrentVideoDriver: " + shown + " shows no window");
  }
  end_run_when_display_is_lost(name);
}

SdlVideo::~SdlVideo() {
  SDL_Quit();
}

}  // namespace quillomat
