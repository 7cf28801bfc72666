/*
 * Turns SDL's current error text into an exception, copying it into the message because a later
 * SDL call may overwrite SDL's own buffer.
 */
#include "presentation/desktop/sdl_call_failure.h"

#include <SDL.h>

#include "presentation/presentation_failure.h"

namespace quillomat {

void fail_sdl_call(const std::string& call) {
  const char* error = SDL_GetError();
  throw PresentationFailure(call + (error != nullptr && *error != '\0'
                                        ? std::string(": ") + error
                                        : std::string(" failed, and SDL gave no reason")));
}

}  // namespace quillomat
