#include "presentation/display_loss.h"

namespace quillomat {

// The page is the display: it cannot go away while the program runs in it. Nothing to watch.
void end_run_when_display_is_lost(std::string_view /*video_driver*/) {}

// A close request in a page is always the program's own end.
void fail_if_display_is_lost(SDL_Window& /*window*/) {}

}  // namespace quillomat
