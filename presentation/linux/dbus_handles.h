#pragma once

#include <dbus/dbus.h>

#include <memory>

namespace quillomat {

// A private connection is the program's alone: it is closed before it is let go.
struct PrivateConnectionDeleter {
  void operator()(DBusConnection* connection) const {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
  }
};
struct MessageDeleter {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};

using PrivateConnection = std::unique_ptr<DBusConnection, PrivateConnectionDeleter>;
using Message = std::unique_ptr<DBusMessage, MessageDeleter>;

// A libdbus error, freed when it goes out of scope.
struct ScopedDBusError {
  DBusError error;
  ScopedDBusError() { dbus_error_init(&error); }
  ~ScopedDBusError() { dbus_error_free(&error); }
  ScopedDBusError(const ScopedDBusError&) = delete;
  ScopedDBusError& operator=(const ScopedDBusError&) = delete;
};

}  // namespace quillomat
