// The desktop's double-click rule read from a real X server: as a settings daemon publishes it, with no
// one publishing, and from owners whose property is not what the format says.
// Xlib defines macros such as None and Bool that clash with the test framework's names: it comes first.
#include <gtest/gtest.h>

#include "presentation/linux/xsettings_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/x_window_finder.h"
#include "tests/support/xsettings_daemon.h"
#include "tests/support/xsettings_property.h"
#include "tests/support/xvfb_server.h"

namespace quillomat {
namespace {

using namespace std::chrono_literals;
using test::XsettingsProperty;

void expect_rule(const DoubleClickRule& rule, std::chrono::milliseconds time, int distance) {
  EXPECT_EQ(rule.time, time);
  EXPECT_EQ(rule.distance, distance);
}

// A private X server, and the program's side of it: a connection of its own, as SDL's would be.
class XsettingsOnAServer : public testing::Test {
 protected:
  test::XvfbServer server_;
  test::DisplayConnection program_ = test::open_display(server_.display_name());
};

TEST_F(XsettingsOnAServer, TakesWhatASettingsDaemonPublishes) {
  const test::XsettingsDaemon daemon(server_.display_name(),
                                     {"Net/ThemeName \"Adwaita\"", "Net/DoubleClickTime 1200",
                                      "Gtk/CursorThemeSize 24", "Net/DoubleClickDistance 40"});
  expect_rule(double_click_rule_from_xsettings(*program_, 0), 1200ms, 40);
}

TEST_F(XsettingsOnAServer, KeepsSdlsRuleWhereNoOneOwnsTheSelection) {
  expect_rule(double_click_rule_from_xsettings(*program_, 0), 500ms, 32);
}

// An owner the test makes itself, on a connection of its own, with the property as the case has it.
struct OwnerCase {
  const char* name;
  bool has_property;
  const char* type;  // the property's type atom
  int format;
  std::vector<unsigned char> bytes;
  std::chrono::milliseconds time;
  int distance;
};

void PrintTo(const OwnerCase& c, std::ostream* os) {
  *os << c.name;
}

class XsettingsOwners : public XsettingsOnAServer, public testing::WithParamInterface<OwnerCase> {};

TEST_P(XsettingsOwners, TakesOnlyAPropertyOfTheSettingsTypeInBytes) {
  const OwnerCase& c = GetParam();
  const test::DisplayConnection owner_connection = test::open_display(server_.display_name());
  Display& owner = *owner_connection;
  const Window window = XCreateSimpleWindow(&owner, DefaultRootWindow(&owner), 0, 0, 1, 1, 0, 0, 0);
  if (c.has_property) {
    // Xlib takes 32-bit items as longs.
    std::vector<long> items(c.bytes.size() / 4);
    for (std::size_t i = 0; i < items.size(); ++i)
      std::memcpy(&items[i], &c.bytes[4 * i], 4);
    const auto* data = c.format == 8 ? c.bytes.data() : reinterpret_cast<const unsigned char*>(items.data());
    const int units = static_cast<int>(c.format == 8 ? c.bytes.size() : items.size());
    XChangeProperty(&owner, window, XInternAtom(&owner, "_XSETTINGS_SETTINGS", False),
                    XInternAtom(&owner, c.type, False), c.format, PropModeReplace, data, units);
  }
  XSetSelectionOwner(&owner, XInternAtom(&owner, "_XSETTINGS_S0", False), window, CurrentTime);
  XSync(&owner, False);
  // A second screen's selection is another one: nothing is published there.
  expect_rule(double_click_rule_from_xsettings(*program_, 1), 500ms, 32);
  expect_rule(double_click_rule_from_xsettings(*program_, 0), c.time, c.distance);
}

XsettingsProperty published(bool big_endian) {
  XsettingsProperty property(big_endian);
  property.integer("Net/DoubleClickTime", 1300).integer("Net/DoubleClickDistance", 9);
  return property;
}

std::vector<unsigned char> cut_short() {
  auto bytes = published(false).bytes();
  bytes.pop_back();
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Properties, XsettingsOwners,
    testing::Values(
        OwnerCase{"big_endian", true, "_XSETTINGS_SETTINGS", 8, published(true).bytes(), 1300ms, 9},
        OwnerCase{"little_endian", true, "_XSETTINGS_SETTINGS", 8, published(false).bytes(), 1300ms, 9},
        OwnerCase{"no_property", false, "", 8, {}, 500ms, 32},
        OwnerCase{"of_another_type", true, "STRING", 8, published(false).bytes(), 500ms, 32},
        OwnerCase{"in_32_bit_units", true, "_XSETTINGS_SETTINGS", 32, published(false).bytes(), 500ms, 32},
        OwnerCase{"cut_short", true, "_XSETTINGS_SETTINGS", 8, cut_short(), 500ms, 32}),
    [](const testing::TestParamInfo<OwnerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillomat
