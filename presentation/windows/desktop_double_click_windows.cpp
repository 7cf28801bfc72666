#include "presentation/desktop/desktop_double_click.h"

namespace quillomat {

// Nothing to do on Windows: SDL counts clicks there by the user's own double-click time, which it asks
// Windows for itself (GetDoubleClickTime) when it starts. The distance stays SDL's 32 pixels; Windows'
// own double-click rectangle (SM_CXDOUBLECLK, SM_CYDOUBLECLK) is not handed over.
void follow_the_desktops_double_click_rule(SDL_Window& /*window*/) {}

}  // namespace quillomat
