#include "presentation/linux/desktop_settings_portal.h"

#include <dbus/dbus.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "presentation/linux/dbus_handles.h"
#include "presentation/linux/double_click_bounds.h"

namespace quillomat {
namespace {

using std::chrono::steady_clock;

constexpr auto whole_lookup = std::chrono::milliseconds(200);

constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* settings_interface = "org.freedesktop.portal.Settings";

struct SettingName {
  const char* name_space;
  const char* key;
};

// GNOME's is an int32; KDE's portal publishes every kdeglobals entry as the string the file holds.
constexpr std::array<SettingName, 2> double_click_times{{
    {"org.gnome.desktop.peripherals.mouse", "double-click"},
    {"org.kde.kdeglobals.KDE", "DoubleClickInterval"},
}};

// Read's reply is a variant holding a variant holding the value; a portal that wraps it once, or three
// times, is taken at its word as well.
constexpr int deepest_variant = 3;

std::optional<std::int64_t> decimal(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The integer the argument holds, of any integer type or as a decimal string, inside variants.
std::optional<std::int64_t> integer_in(DBusMessageIter& argument, int depth = 0) {
  switch (dbus_message_iter_get_arg_type(&argument)) {
    case DBUS_TYPE_VARIANT: {
      if (depth == deepest_variant) return std::nullopt;
      DBusMessageIter inner;
      dbus_message_iter_recurse(&argument, &inner);
      return integer_in(inner, depth + 1);
    }
    case DBUS_TYPE_BYTE: {
      unsigned char value = 0;
      dbus_message_iter_get_basic(&argument, &value);
      return value;
    }
    case DBUS_TYPE_INT16: {
      dbus_int16_t value = 0;
      dbus_message_iter_get_basic(&argument, &value);
      return value;
    }
    case DBUS_TYPE_UINT16: {
      dbus_uint16_t value = 0;
      dbus_message_iter_get_basic(&argument, &value);
      return value;
    }
    case DBUS_TYPE_INT32: {
      dbus_int32_t value = 0;
      dbus_message_iter_get_basic(&argument, &value);
      return value;
    }
    case DBUS_TYPE_UINT32: {
      dbus_uint32_t value = 0;
      dbus_message_iter_get_basic(&argument, &value);
      return value;
    }
    case DBUS_TYPE_INT64: {
      dbus_int64_t value = 0;
      dbus_message_iter_get_basic(&argument, &value);
      return value;
    }
    case DBUS_TYPE_UINT64: {
      dbus_uint64_t value = 0;
      dbus_message_iter_get_basic(&argument, &value);
      if (value > static_cast<dbus_uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
      return static_cast<std::int64_t>(value);
    }
    case DBUS_TYPE_STRING: {
      const char* value = nullptr;
      dbus_message_iter_get_basic(&argument, &value);
      return value != nullptr ? decimal(value) : std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

// One setting through the portal's Read, waiting `timeout` at most for the answer.
std::optional<std::int64_t> read_setting(DBusConnection& bus, const SettingName& name,
                                         std::chrono::milliseconds timeout) {
  const Message call(dbus_message_new_method_call(portal_name, portal_path, settings_interface, "Read"));
  if (!call) return std::nullopt;
  // A portal that is not running is not started for this.
  dbus_message_set_auto_start(call.get(), FALSE);
  if (dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &name.name_space, DBUS_TYPE_STRING, &name.key,
                               DBUS_TYPE_INVALID) == FALSE)
    return std::nullopt;
  ScopedDBusError error;
  const Message reply(dbus_connection_send_with_reply_and_block(
      &bus, call.get(), static_cast<int>(timeout.count()), &error.error));
  if (!reply) return std::nullopt;
  DBusMessageIter argument;
  if (dbus_message_iter_init(reply.get(), &argument) == FALSE) return std::nullopt;
  return integer_in(argument);
}

}  // namespace

DoubleClickRule double_click_rule_from_portal() {
  const auto deadline = steady_clock::now() + whole_lookup;
  DoubleClickRule rule;
  ScopedDBusError error;
  const PrivateConnection bus(dbus_bus_get_private(DBUS_BUS_SESSION, &error.error));
  if (!bus) return rule;
  // A bus that goes away closes this connection, and nothing more: libdbus would otherwise end the process.
  dbus_connection_set_exit_on_disconnect(bus.get(), FALSE);
  for (const SettingName& name : double_click_times) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
    if (left.count() <= 0) break;
    if (const auto ms = read_setting(*bus, name, left)) {
      if (const auto time = plausible_double_click_time(*ms)) {
        rule.time = *time;
        break;
      }
    }
  }
  return rule;
}

}  // namespace quillomat
