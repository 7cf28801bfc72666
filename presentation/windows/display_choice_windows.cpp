// Where a window can be shown on Windows: the desktop the program was started on.
#include "presentation/desktop/display_choice.h"

namespace quillomat {

DisplayChoice choose_displays(const DisplayEnvironment& environment) {
  // SDL picks its Windows driver itself; a driver the user names in SDL_VIDEODRIVER is left to SDL too.
  if (environment.sdl_video_driver)
    return {{{"", "SDL_VIDEODRIVER=" + printable(*environment.sdl_video_driver) + " did not start", {}}}, {}};
  return {{{"", "the Windows desktop did not let the program open a window", {}}}, {}};
}

}  // namespace quillomat
