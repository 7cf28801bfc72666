#pragma once

namespace quillomat {

// Keeps the libraries under SDL from starting a D-Bus session bus of their own. Where no session bus is
// known, libdbus (used by SDL for the screen saver and input methods) starts one through dbus-launch, tied to
// the X display, and it outlives the program. A desktop session names its bus in DBUS_SESSION_BUS_ADDRESS or
// keeps it at $XDG_RUNTIME_DIR/bus; where neither is there, this sets an address that libdbus cannot reach
// and does not start a bus for. It changes the process environment, so it runs before any second thread
// starts.
void never_start_a_session_bus();

}  // namespace quillomat
