#pragma once

#include <X11/Xlib.h>

#include "presentation/desktop/double_click_rule.h"

namespace quillomat {

// The double-click rule the desktop publishes as XSETTINGS for `screen` of `display`: the
// _XSETTINGS_SETTINGS property of the window that owns the selection _XSETTINGS_S<screen> (the desktop's
// settings daemon, or xsettingsd, owns it). SDL's rule where no one owns it, its property
// is missing, of another type or malformed, or its owner goes away while it is read.
[[nodiscard]] DoubleClickRule double_click_rule_from_xsettings(Display& display, int screen);

}  // namespace quillomat
