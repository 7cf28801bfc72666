#pragma once

#include <string_view>

struct SDL_Window;

namespace quillomat {

// Makes the program end with one line on stderr and status 1 when its display goes away under it (the X
// server closes the connection), instead of the window system library's own message. `video_driver` is SDL's
// name for the window system in use.
void end_run_when_display_is_lost(std::string_view video_driver);

// Throws a PresentationFailure naming the loss when the connection of `window` to its display has failed.
// A Wayland compositor that goes away reaches the program as a request to quit, like the user's close: the
// window asks this before it takes a close request for the user's.
void fail_if_display_is_lost(SDL_Window& window);

}  // namespace quillomat
