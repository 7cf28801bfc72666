#include "presentation/session_bus.h"

namespace quillomat {

// A web page has no D-Bus, and nothing in it would start a session bus.
void never_start_a_session_bus() {}

}  // namespace quillomat
