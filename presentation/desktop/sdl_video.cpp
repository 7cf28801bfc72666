#include "presentation/desktop/sdl_video.h"

#include <SDL.h>

#include <string>
#include <string_view>

#include "presentation/desktop/display_choice.h"
#include "presentation/desktop/display_loss.h"
#include "presentation/desktop/sdl_call_failure.h"
#include "presentation/presentation_failure.h"

namespace quillomat {
namespace {

void set_hint(const char* hint, const char* value) {
  if (SDL_SetHintWithPriority(hint, value, SDL_HINT_OVERRIDE) != SDL_TRUE)
    fail_sdl_call(std::string("SDL_SetHintWithPriority(") + hint + ")");
}

}  // namespace

SdlVideo::SdlVideo(const DisplayAttempt& attempt) {
  // A click that brings the window to the front, or arrives in one batch with its focus, is still a click on
  // the picture area.
  set_hint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The window's own surface, each change sent to the display as it is drawn: the surface is plain memory of
  // the client, and an accelerated path would only add a GL context and its memory for a picture copied
  // unscaled. Read when the surface is first asked for.
  set_hint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!attempt.driver.empty()) set_hint(SDL_HINT_VIDEODRIVER, attempt.driver.c_str());
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    SDL_Quit();
    throw DisplayUnavailable(attempt.failure);
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  if (name.empty() || name == "offscreen" || name == "dummy") {
    SDL_Quit();
    // Built up with append: GCC 12 at -O3 warns falsely (-Wrestrict) about a literal + std::string.
    throw PresentationFailure(std::string("no display: SDL_VIDEODRIVER=")
                                  .append(name.empty() ? std::string_view("(none)") : name)
                                  .append(" shows no window"));
  }
  end_run_when_display_is_lost(name);
}

SdlVideo::~SdlVideo() {
  SDL_Quit();
}

}  // namespace quillomat
