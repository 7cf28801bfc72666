// The desktop's double-click time through its settings portal, on a private session bus: GNOME's key and
// KDE's as their portals publish them, the first found winning, and SDL's rule, within the lookup's time,
// where nothing answers.
#include "presentation/linux/desktop_settings_portal.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "presentation/linux/dbus_handles.h"
#include "tests/support/private_folder.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/settings_portal.h"

namespace quillomat {
namespace {

using namespace std::chrono_literals;
using test::SettingsPortal;
using Clock = std::chrono::steady_clock;

// The lookup's own limit is a fifth of a second.
constexpr auto lookup_limit = 200ms;
constexpr auto margin = 150ms;

// DBUS_SESSION_BUS_ADDRESS for one test; what was there before is put back after it.
class SessionBusAddress {
 public:
  explicit SessionBusAddress(const std::string& address) {
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) before_ = old;
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  ~SessionBusAddress() {
    if (before_)
      setenv("DBUS_SESSION_BUS_ADDRESS", before_->c_str(), 1);
    else
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  SessionBusAddress(const SessionBusAddress&) = delete;
  SessionBusAddress& operator=(const SessionBusAddress&) = delete;

 private:
  std::optional<std::string> before_;
};

// libdbus reads the session bus's address once, at its first use in a process, and keeps it until
// dbus_shutdown: each case lets it go after itself, so that the next one, in the same process, reads its own.
class PortalTest : public testing::Test {
 protected:
  void TearDown() override { dbus_shutdown(); }
};

const std::string gnome = "org.gnome.desktop.peripherals.mouse";
const std::string kde = "org.kde.kdeglobals.KDE";

struct PortalCase {
  const char* name;
  std::vector<SettingsPortal::Setting> settings;
  std::chrono::milliseconds time;
};

void PrintTo(const PortalCase& c, std::ostream* os) {
  *os << c.name;
}

class PortalAnswers : public PortalTest, public testing::WithParamInterface<PortalCase> {};

TEST_P(PortalAnswers, GiveTheFirstPlausibleDoubleClickTimeAndSdlsDistance) {
  const SettingsPortal portal(GetParam().settings);
  const SessionBusAddress address(portal.bus_address());
  const DoubleClickRule rule = double_click_rule_from_portal();
  EXPECT_EQ(rule.time, GetParam().time);
  EXPECT_EQ(rule.distance, 32);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, PortalAnswers,
    testing::Values(
        PortalCase{"gnome", {{gnome, "double-click", 1200}}, 1200ms},
        // KDE's portal gives every kdeglobals entry as the text the file holds.
        PortalCase{
            "kde_as_its_portal_publishes_it", {{kde, "DoubleClickInterval", std::string("1200")}}, 1200ms},
        PortalCase{"kde_as_an_integer", {{kde, "DoubleClickInterval", 700}}, 700ms},
        PortalCase{"gnome_first",
                   {{gnome, "double-click", 650}, {kde, "DoubleClickInterval", std::string("900")}},
                   650ms},
        PortalCase{"implausible_gnome_then_kde",
                   {{gnome, "double-click", 0}, {kde, "DoubleClickInterval", std::string("900")}},
                   900ms},
        PortalCase{"nothing_published", {}, 500ms},
        PortalCase{"beyond_the_bounds", {{gnome, "double-click", 60000}}, 500ms},
        PortalCase{"kde_not_a_number", {{kde, "DoubleClickInterval", std::string("400ms")}}, 500ms},
        PortalCase{"another_type", {{gnome, "double-click", std::string("fast")}}, 500ms}),
    [](const testing::TestParamInfo<PortalCase>& info) { return std::string(info.param.name); });

using PortalLookup = PortalTest;

// SDL's rule, and soon: the reader waits for nothing that is not there.
void expect_sdls_rule_at_once(std::chrono::milliseconds limit) {
  const auto start = Clock::now();
  const DoubleClickRule rule = double_click_rule_from_portal();
  const auto took = Clock::now() - start;
  EXPECT_EQ(rule.time, 500ms);
  EXPECT_EQ(rule.distance, 32);
  EXPECT_LT(took, limit) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

TEST_F(PortalLookup, WithNoSessionBusGivesSdlsRuleAtOnce) {
  // What the program sets where it knows of no session bus, and a socket that no bus listens on.
  for (const std::string address : {"disabled:", "unix:path=/nonexistent/quillomat/bus"}) {
    SCOPED_TRACE(address);
    const SessionBusAddress no_bus(address);
    expect_sdls_rule_at_once(500ms);
  }
}

TEST_F(PortalLookup, WithNoPortalOnTheBusGivesSdlsRuleAtOnce) {
  const test::PrivateSessionBus bus;
  const SessionBusAddress address(bus.address());
  expect_sdls_rule_at_once(500ms);
}

TEST_F(PortalLookup, FromAPortalThatNeverAnswersGivesSdlsRuleWithinTheLookupsTime) {
  const SettingsPortal portal(
      {{gnome, "double-click", 1200}, {kde, "DoubleClickInterval", std::string("1200")}},
      SettingsPortal::Replies::never);
  const SessionBusAddress address(portal.bus_address());
  // Both keys are asked within the one limit, not a limit each.
  expect_sdls_rule_at_once(lookup_limit + margin);
}

TEST_F(PortalLookup, StartsNoPortal) {
  const test::PrivateFolder marks("quillomat-portal-start");
  const std::string started = marks.path() + "/started";
  // A portal that leaves its mark and fails: the bus answers the call it was started for once it has ended.
  const test::PrivateSessionBus bus(test::PrivateSessionBus::Activatable{
      "org.freedesktop.portal.Desktop", "/bin/sh -c 'touch " + started + " && exit 1'"});
  const SessionBusAddress address(bus.address());
  expect_sdls_rule_at_once(500ms);
  EXPECT_FALSE(std::filesystem::exists(started)) << "the lookup started the portal";

  // The check can see a start: a call that allows it makes the mark.
  ScopedDBusError error;
  const PrivateConnection connection(dbus_bus_get_private(DBUS_BUS_SESSION, &error.error));
  ASSERT_TRUE(connection) << error.error.message;
  dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
  const Message call(dbus_message_new_method_call("org.freedesktop.portal.Desktop",
                                                  "/org/freedesktop/portal/desktop",
                                                  "org.freedesktop.portal.Settings", "Read"));
  ASSERT_TRUE(call);
  const Message reply(
      dbus_connection_send_with_reply_and_block(connection.get(), call.get(), 5000, &error.error));
  EXPECT_TRUE(std::filesystem::exists(started)) << "a call with auto-start did not start the service either";
}

}  // namespace
}  // namespace quillomat
