#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/private_session_bus.h"

namespace quillomat::test {

// A desktop's settings portal for one test: a private session bus, and on it a service that owns
// org.freedesktop.portal.Desktop and answers org.freedesktop.portal.Settings at
// /org/freedesktop/portal/desktop as xdg-desktop-portal does: Read with the value in a variant in a
// variant, ReadOne with the value in a variant, org.freedesktop.portal.Error.NotFound for a setting it does
// not have. Besides the settings given it has the two that libdecor's cairo plugin asks for
// (org.gnome.desktop.interface cursor-theme "Adwaita" and cursor-size 24), unless they are given. Once
// constructed, the service owns its name on the bus; it throws when that does not happen in time.
// Both are stopped when this goes out of scope.
class SettingsPortal {
 public:
  struct Setting {
    std::string name_space;  // e.g. "org.gnome.desktop.peripherals.mouse"
    std::string key;         // e.g. "double-click"
    std::variant<std::int32_t, std::string> value;
  };
  // A portal that answers, or one that owns its name and never replies to anything, as a portal that
  // hangs would.
  enum class Replies { answers, never };

  explicit SettingsPortal(const std::vector<Setting>& settings, Replies replies = Replies::answers);

  // For DBUS_SESSION_BUS_ADDRESS.
  [[nodiscard]] const std::string& bus_address() const { return bus_.address(); }

 private:
  PrivateSessionBus bus_;
  std::unique_ptr<ChildProcess> service_;
};

}  // namespace quillomat::test
