#pragma once

#include "presentation/desktop/double_click_rule.h"

namespace quillomat {

// Hands the rule to SDL, which counts the clicks of every press from then on by it (its double-click time
// and radius hints, read by SDL whenever they change). A user's own SDL_MOUSE_DOUBLE_CLICK_TIME or
// SDL_MOUSE_DOUBLE_CLICK_RADIUS in the environment still wins over the desktop's.
void give_sdl_the_double_click_rule(const DoubleClickRule& rule);

}  // namespace quillomat
