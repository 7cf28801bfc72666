// A desktop's settings portal for the tests: owns org.freedesktop.portal.Desktop on the session bus of
// DBUS_SESSION_BUS_ADDRESS and answers org.freedesktop.portal.Settings for the settings on its command line.
//
//   settings_portal_service READY_FD [--never-answer] [NAMESPACE KEY VALUE]...
//
// VALUE is int32:NUMBER or string:TEXT. Once it owns the name it writes a line to READY_FD and closes it.
// With --never-answer it then reads nothing more and replies to nothing. tests/support/settings_portal.h
// starts it.
#include <dbus/dbus.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <variant>

#include "presentation/linux/dbus_handles.h"

namespace {

using quillomat::Message;
using quillomat::PrivateConnection;
using quillomat::ScopedDBusError;

constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* settings_interface = "org.freedesktop.portal.Settings";
constexpr const char* not_found = "org.freedesktop.portal.Error.NotFound";

using Value = std::variant<std::int32_t, std::string>;
using Settings = std::map<std::pair<std::string, std::string>, Value>;

// Ends the process with status 2. The text goes to stderr, which SettingsPortal adds to its
// exception when the ready line does not come.
[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "settings_portal_service: %s\n", why.c_str());
  std::exit(2);
}

// Turns a command-line value into a typed one; the prefix alone decides the type, so "string:24"
// stays text. A number has to fill the whole rest of the argument: "int32:24" gives 24, while
// "int32:24px" stops before the end, and "int32:" or a number beyond 32 bits gives an error, so
// these end in fail.
Value value_of(const std::string& text) {
  if (text.starts_with("string:")) return text.substr(7);
  if (text.starts_with("int32:")) {
    std::int32_t number = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + 6, end, number);
    if (error == std::errc{} && stop == end) return number;
  }
  fail("a value is int32:NUMBER or string:TEXT, not " + text);
}

// The value inside the given number of variants.
bool append_value(DBusMessage& reply, const Value& value, int variants) {
  DBusMessageIter top;
  dbus_message_iter_init_append(&reply, &top);
  const bool is_string = std::holds_alternative<std::string>(value);
  const char* const signature = is_string ? DBUS_TYPE_STRING_AS_STRING : DBUS_TYPE_INT32_AS_STRING;
  // One iterator for each open variant, so `variants` may be at most 3; answer passes 1 or 2. `at`
  // follows the innermost open container, and with no variants it would stay at the top.
  DBusMessageIter levels[3];
  DBusMessageIter* at = &top;
  for (int i = 0; i < variants; ++i) {
    // A variant has to be opened with the signature of what it will hold: another variant for the
    // outer levels, the basic type for the last. For an int32 in two variants, level 0 is opened
    // with "v" and level 1 with "i".
    if (!dbus_message_iter_open_container(at, DBUS_TYPE_VARIANT, i + 1 < variants ? "v" : signature,
                                          &levels[i]))
      return false;
    at = &levels[i];
  }
  bool appended = false;
  if (is_string) {
    // libdbus takes the address of the value, which for a string is the address of the pointer to
    // its characters.
    const char* text = std::get<std::string>(value).c_str();
    appended = dbus_message_iter_append_basic(at, DBUS_TYPE_STRING, &text) != FALSE;
  } else {
    const dbus_int32_t number = std::get<std::int32_t>(value);
    appended = dbus_message_iter_append_basic(at, DBUS_TYPE_INT32, &number) != FALSE;
  }
  // Containers close from the innermost outwards, each into its parent. The close call stands
  // before `&& appended` so that it runs even after a failed append, while the earlier failure
  // still reaches the caller.
  for (int i = variants - 1; i >= 0; --i)
    appended =
        dbus_message_iter_close_container(i > 0 ? &levels[i - 1] : &top, &levels[i]) != FALSE && appended;
  return appended;
}

// Builds the reply to one method call: an error for another method, path or argument list or for
// an unknown setting, otherwise the value. The result is empty when libdbus had no memory for an
// error message, which main checks before sending.
Message answer(DBusMessage& call, const Settings& settings) {
  const char* member = dbus_message_get_member(&call);
  const bool read = dbus_message_is_method_call(&call, settings_interface, "Read") != FALSE;
  const bool read_one = dbus_message_is_method_call(&call, settings_interface, "ReadOne") != FALSE;
  const char* path = dbus_message_get_path(&call);
  if ((!read && !read_one) || path == nullptr || std::strcmp(path, portal_path) != 0)
    return Message(dbus_message_new_error_printf(&call, DBUS_ERROR_UNKNOWN_METHOD, "No method %s here",
                                                 member != nullptr ? member : "(none)"));
  ScopedDBusError error;
  const char* name_space = nullptr;
  const char* key = nullptr;
  // The two strings belong to the call message and must not be freed; they last as long as `call`
  // does. The lookup makes its own copies for the key pair.
  if (dbus_message_get_args(&call, &error.error, DBUS_TYPE_STRING, &name_space, DBUS_TYPE_STRING, &key,
                            DBUS_TYPE_INVALID) == FALSE)
    return Message(dbus_message_new_error(&call, DBUS_ERROR_INVALID_ARGS, error.error.message));
  const auto found = settings.find({name_space, key});
  if (found == settings.end())
    return Message(dbus_message_new_error_printf(&call, not_found, "Requested setting not found"));
  Message reply(dbus_message_new_method_return(&call));
  // Read wraps the value in two variants, ReadOne in one. For cursor-size, Read answers 24 in a
  // variant in a variant.
  if (!reply || !append_value(*reply, found->second, read ? 2 : 1)) fail("out of memory");
  return reply;
}

}  // namespace

// The order matters: the arguments are parsed first, so a bad one ends the service before it
// touches the bus; then it connects, takes the name, and only then reports that it is ready.
int main(int argc, char** argv) {
  if (argc < 2) fail("usage: settings_portal_service READY_FD [--never-answer] [NAMESPACE KEY VALUE]...");
  const int ready_fd = std::atoi(argv[1]);
  int next = 2;
  const bool never_answer = next < argc && std::strcmp(argv[next], "--never-answer") == 0;
  if (never_answer) ++next;
  // The loop below reads three arguments at a time, so a remainder would take it past the end of
  // argv. No settings at all is fine, as 0 is a multiple of 3.
  if ((argc - next) % 3 != 0) fail("settings come as NAMESPACE KEY VALUE");
  Settings settings{
      {{"org.gnome.desktop.interface", "cursor-theme"}, std::string("Adwaita")},
      {{"org.gnome.desktop.interface", "cursor-size"}, std::int32_t{24}},
  };
  // Assigning replaces a default of the same namespace and key, and of two equal settings on the
  // command line the last one wins.
  for (; next < argc; next += 3)
    settings.insert_or_assign({argv[next], argv[next + 1]}, value_of(argv[next + 2]));

  ScopedDBusError error;
  const PrivateConnection bus(dbus_bus_get_private(DBUS_BUS_SESSION, &error.error));
  if (!bus) fail(std::string("no session bus: ") + error.error.message);
  // Without a place in the queue, a name that is already taken gives another result at once, and
  // that counts as failure. `error` is set only when the request itself failed, hence the check
  // before its message is used.
  const int owned = dbus_bus_request_name(bus.get(), portal_name, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error.error);
  if (owned != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
    fail(std::string("could not own ") + portal_name +
         (dbus_error_is_set(&error.error) ? std::string(": ") + error.error.message : std::string()));
  // The name is owned by now, so a client that the test starts after this line finds the service.
  // The 6 bytes are the word and its line break, without a terminating zero.
  if (write(ready_fd, "ready\n", 6) != 6) fail("could not say it is ready");
  close(ready_fd);

  if (never_answer) {
    for (;;)
      pause();
  }
  // Until the bus goes away (or the test kills the service).
  while (dbus_connection_read_write(bus.get(), -1) != FALSE) {
    // One read can bring in several messages, and the outer call waits for traffic on the
    // connection, not for messages already queued. So the queue is emptied before each new wait.
    for (Message message(dbus_connection_pop_message(bus.get())); message;
         message.reset(dbus_connection_pop_message(bus.get()))) {
      // The bus also sends signals, such as the one for the acquired name, and these take no
      // reply. `continue` still pops the next message.
      if (dbus_message_get_type(message.get()) != DBUS_MESSAGE_TYPE_METHOD_CALL) continue;
      const Message reply = answer(*message, settings);
      // Sending puts the reply in the connection's outgoing queue; what is not written at once
      // goes out in the next dbus_connection_read_write.
      if (!reply || dbus_connection_send(bus.get(), reply.get(), nullptr) == FALSE) fail("out of memory");
    }
  }
  return 0;
}
