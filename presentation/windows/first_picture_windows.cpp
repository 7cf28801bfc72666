#include "presentation/desktop/first_picture.h"

namespace quillomat {

// A window's picture on the Windows desktop is on screen once SDL's update has returned.
void wait_until_first_picture_is_shown(SDL_Window& /*window*/) {}

}  // namespace quillomat
