#include "presentation/desktop/sdl_double_click_hints.h"

#include <SDL.h>

#include <string>

namespace quillomat {

// At normal priority: SDL refuses the hint, and returns false, where the environment sets it, and that is the
// user's choice standing. Either way SDL keeps a rule it can count by, so there is nothing to report.
void give_sdl_the_double_click_rule(const DoubleClickRule& rule) {
  (void)SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, std::to_string(rule.time.count()).c_str());
  (void)SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, std::to_string(rule.distance).c_str());
}

}  // namespace quillomat
