#pragma once

struct SDL_Window;

namespace quillomat {

// Makes SDL count clicks by the desktop's own double-click time and distance, the user's setting, in place
// of SDL's fixed rule; once, when the window has been made. One implementation per platform: on an X server
// the rule the desktop publishes as XSETTINGS, read on SDL's own connection; on Windows nothing, as SDL asks
// Windows itself. Nothing published, or a window system that publishes none: SDL's rule stays.
void follow_the_desktops_double_click_rule(SDL_Window& window);

}  // namespace quillomat
