#pragma once

namespace quillomat {

// Makes the program end with one line on stderr and status 1 when the X server goes away under it, instead of
// Xlib's own message.
void end_run_when_x_display_is_lost();

}  // namespace quillomat
