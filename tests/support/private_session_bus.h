#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/private_folder.h"

namespace quillomat::test {

// A session bus of a test's own: dbus-daemon with a configuration of its own in a private folder, which
// listens on a socket there and lets every client own any name. It starts no service, unless one is made
// activatable: then a call to that name that allows auto-start runs its command, as a desktop's bus would
// start the service. It accepts connections once constructed, and is stopped when this goes out of scope.
class PrivateSessionBus {
 public:
  struct Activatable {
    std::string name;     // the bus name, e.g. "org.freedesktop.portal.Desktop"
    std::string command;  // the service file's Exec line
  };

  explicit PrivateSessionBus(const std::optional<Activatable>& activatable = std::nullopt);

  // For DBUS_SESSION_BUS_ADDRESS.
  [[nodiscard]] const std::string& address() const { return address_; }

 private:
  PrivateFolder folder_{"quillomat-bus"};
  std::unique_ptr<ChildProcess> daemon_;
  std::string address_;
};

}  // namespace quillomat::test
