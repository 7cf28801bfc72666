#pragma once

#include "presentation/desktop/double_click_rule.h"

namespace quillomat {

// The double-click rule a Wayland desktop publishes through its settings portal
// (org.freedesktop.portal.Settings on the session bus): GNOME's double-click time
// (org.gnome.desktop.peripherals.mouse double-click) or else KDE's (DoubleClickInterval of kdeglobals' KDE
// group), whichever is found first. The portal publishes no distance, so the distance is SDL's 32 pixels.
// The whole lookup takes a fifth of a second at most; no session bus, no portal, an error or no answer in
// that time give SDL's rule, silently. It starts no bus and no service: the program has already made sure
// that libdbus will not launch a session bus (never_start_a_session_bus), and the portal is asked without
// auto-start.
[[nodiscard]] DoubleClickRule double_click_rule_from_portal();

}  // namespace quillomat
