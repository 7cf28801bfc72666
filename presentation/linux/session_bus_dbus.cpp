#include "presentation/session_bus.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "presentation/presentation_failure.h"

namespace quillomat {
namespace {

bool session_bus_known() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  if (runtime_dir == nullptr || *runtime_dir == '\0') return false;
  struct stat bus {};
  return stat((std::string(runtime_dir) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode);
}

}  // namespace

void never_start_a_session_bus() {
  if (session_bus_known()) return;
  // An address of a kind libdbus has no transport for: it reports the bus unreachable and starts none. (An
  // empty address counts as none and would start one.)
  if (setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1) != 0)
    throw PresentationFailure(std::string("setenv(DBUS_SESSION_BUS_ADDRESS): ") + std::strerror(errno));
}

}  // namespace quillomat
