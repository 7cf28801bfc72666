#include "presentation/desktop/display_loss.h"

namespace quillomat {

// The Windows desktop belongs to the session the program runs in: there is no connection to a display that
// could break while the program runs, and the session's end ends the program with it. Nothing to watch.
void end_run_when_display_is_lost(std::string_view /*video_driver*/) {}

}  // namespace quillomat
