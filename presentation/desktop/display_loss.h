#pragma once

#include <string_view>

namespace quillomat {

// Makes the program end with one line on stderr and status 1 when its display goes away under it (the X
// server closes the connection), instead of the window system library's own message. `video_driver` is SDL's
// name for the window system in use.
void end_run_when_display_is_lost(std::string_view video_driver);

}  // namespace quillomat
