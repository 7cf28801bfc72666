#include "presentation/desktop/sdl_video.h"

#include <SDL.h>

#include <string>
#include <string_view>
#include <utility>

#include "presentation/desktop/display_choice.h"
#include "presentation/desktop/display_loss.h"
#include "presentation/desktop/sdl_call_failure.h"
#include "presentation/presentation_failure.h"

namespace quillomat {
namespace {

// How the window's surface, where the picture area is drawn, reaches the screen: SDL's framebuffer
// acceleration hint, read when the surface is first asked for. On an X server (and the Windows desktop) the
// window's own surface, each change sent to the display as it is drawn: the surface is plain memory of the
// client, and an accelerated path would only add a GL context and its memory for a picture copied unscaled.
// On a Wayland compositor, which gives clients no surface of its own, the surface is kept in memory by SDL
// and handed to a renderer as a streaming texture on each update.
const char* framebuffer_acceleration_for(std::string_view video_driver) {
  return video_driver == "wayland" ? "1" : "0";
}

void set_hint(const char* hint, const char* value) {
  if (SDL_SetHintWithPriority(hint, value, SDL_HINT_OVERRIDE) != SDL_TRUE)
    fail_sdl_call(std::string("SDL_SetHintWithPriority(") + hint + ")");
}

// Starts SDL's video on the first window system of the choice that answers; false when none does.
bool start_first_that_answers(const DisplayChoice& choice) {
  for (const auto& attempt : choice.attempts) {
    if (!attempt.driver.empty()) set_hint(SDL_HINT_VIDEODRIVER, attempt.driver.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    SDL_Quit();
  }
  return false;
}

}  // namespace

SdlVideo::SdlVideo() {
  // A click that brings the window to the front, or arrives in one batch with its focus, is still a click on
  // the picture area.
  set_hint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  const DisplayChoice choice = choose_displays(DisplayEnvironment::of_process());
  if (!start_first_that_answers(choice)) throw PresentationFailure(no_display_message(choice));
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  if (name.empty() || name == "offscreen" || name == "dummy") {
    SDL_Quit();
    // Built up with append: GCC 12 at -O3 warns falsely (-Wrestrict) about a literal + std::string.
    throw PresentationFailure(std::string("no display: SDL_VIDEODRIVER=")
                                  .append(name.empty() ? std::string_view("(none)") : name)
                                  .append(" shows no window"));
  }
  set_hint(SDL_HINT_FRAMEBUFFER_ACCELERATION, framebuffer_acceleration_for(name));
  end_run_when_display_is_lost(name);
}

SdlVideo::~SdlVideo() {
  SDL_Quit();
}

}  // namespace quillomat
