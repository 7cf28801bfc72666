/*
 * Throws a failed SDL call as a PresentationFailure carrying SDL's current error text.
 */
#include "presentation/presentation_failure.h"

#include <SDL.h>

namespace quillomat {

void fail_sdl_call(const std::string& call) {
  throw PresentationFailure(call + ": " + SDL_GetError());
}

}  // namespace quillomat
