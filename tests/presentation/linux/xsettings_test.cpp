// The desktop's double-click rule read from the bytes of an XSETTINGS property: either byte order, among
// other settings, and nothing at all from a property that is cut short or malformed.
#include "presentation/linux/xsettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/xsettings_property.h"

namespace quillomat {
namespace {

using test::XsettingsProperty;

constexpr const char* time_name = "Net/DoubleClickTime";
constexpr const char* distance_name = "Net/DoubleClickDistance";

struct XsettingsCase {
  const char* name;
  std::vector<unsigned char> property;
  std::optional<int> time_ms;
  std::optional<int> distance;
};

void PrintTo(const XsettingsCase& c, std::ostream* os) {
  *os << c.name;
}

XsettingsProperty both(bool big_endian, std::int32_t time_ms, std::int32_t distance) {
  XsettingsProperty property(big_endian);
  property.integer(time_name, time_ms).integer(distance_name, distance);
  return property;
}

// The time, the distance and then a string setting; cut to `kept` bytes.
std::vector<unsigned char> cut_to(std::size_t kept) {
  auto bytes = both(false, 1200, 40).string("Net/ThemeName", "Adwaita").bytes();
  bytes.resize(kept);
  return bytes;
}

// Where the property above is cut: its header takes 12 bytes; the time setting 32 (4 of type and name
// length, 20 of name, 4 of serial, 4 of value), the distance setting 36 (a name of 24), the string setting
// 28 before its value of 8 (7 bytes and 1 of padding).
constexpr std::size_t header_bytes = 12;
constexpr std::size_t time_bytes = 32;
constexpr std::size_t distance_bytes = 36;
constexpr std::size_t string_start = header_bytes + time_bytes + distance_bytes;

class XsettingsParsing : public testing::TestWithParam<XsettingsCase> {};

TEST_P(XsettingsParsing, TakesTheIntegerDoubleClickSettingsOfAWellFormedPropertyOnly) {
  const XsettingsCase& c = GetParam();
  const PublishedDoubleClick published = double_click_from_xsettings(c.property);
  EXPECT_EQ(published.time, c.time_ms ? std::optional(std::chrono::milliseconds(*c.time_ms)) : std::nullopt);
  EXPECT_EQ(published.distance, c.distance);
}

INSTANTIATE_TEST_SUITE_P(
    Properties, XsettingsParsing,
    testing::Values(
        XsettingsCase{"both_little_endian", both(false, 1200, 40).bytes(), 1200, 40},
        XsettingsCase{"both_big_endian", both(true, 1200, 40).bytes(), 1200, 40},
        XsettingsCase{"little_endian_marked_l", both(false, 900, 7).order_byte('l').bytes(), 900, 7},
        XsettingsCase{"big_endian_marked_B", both(true, 900, 7).order_byte('B').bytes(), 900, 7},
        XsettingsCase{"time_only", XsettingsProperty(true).integer(time_name, 1200).bytes(), 1200, {}},
        XsettingsCase{"distance_only", XsettingsProperty(false).integer(distance_name, 40).bytes(), {}, 40},
        XsettingsCase{"nothing_published", XsettingsProperty(false).bytes(), {}, {}},
        XsettingsCase{"among_other_settings",
                      XsettingsProperty(true)
                          .string("Net/ThemeName", "Adwaita")
                          .colour("Gtk/Color/Highlight", 0x3584, 0xe4e4, 0x0000, 0xffff)
                          .integer("Xft/DPI", 98304)
                          .integer(time_name, 650)
                          .string("Net/IconThemeName", "gnome")
                          .integer(distance_name, 12)
                          .integer("Gtk/CursorBlinkTime", 1200)
                          .bytes(),
                      650, 12},
        // Cut anywhere: nothing, not even the time that came whole before the cut.
        XsettingsCase{"cut_in_the_header", cut_to(9), {}, {}},
        XsettingsCase{"cut_in_the_first_name", cut_to(header_bytes + 4 + 5), {}, {}},
        XsettingsCase{"cut_in_a_last_change_serial", cut_to(header_bytes + time_bytes + 4 + 24 + 2), {}, {}},
        XsettingsCase{"cut_in_a_value", cut_to(header_bytes + time_bytes + distance_bytes - 1), {}, {}},
        XsettingsCase{"cut_in_a_string_length", cut_to(string_start + 26), {}, {}},
        XsettingsCase{"cut_in_a_string", cut_to(string_start + 28 + 3), {}, {}},
        XsettingsCase{"cut_in_a_string_padding", cut_to(string_start + 28 + 7), {}, {}},
        XsettingsCase{"empty", {}, {}, {}},
        XsettingsCase{"name_length_past_the_end",
                      XsettingsProperty(false)
                          .integer(distance_name, 40)
                          .integer_with_name_length(0xffff, time_name, 1200)
                          .bytes(),
                      {},
                      {}},
        XsettingsCase{"unknown_type",
                      XsettingsProperty(false)
                          .integer(time_name, 1200)
                          .of_type(3, "Gtk/Unknown")
                          .integer(distance_name, 40)
                          .bytes(),
                      {},
                      {}},
        XsettingsCase{
            "count_larger_than_the_settings", both(true, 1200, 40).claimed_count(3).bytes(), {}, {}},
        XsettingsCase{"unknown_byte_order", both(false, 1200, 40).order_byte(2).bytes(), {}, {}},
        // A setting of another type is passed over; the rest of the property counts.
        XsettingsCase{"string_where_an_integer_is",
                      XsettingsProperty(false).string(time_name, "1200").integer(distance_name, 40).bytes(),
                      {},
                      40},
        XsettingsCase{
            "colour_where_an_integer_is",
            XsettingsProperty(true).integer(time_name, 1200).colour(distance_name, 1, 2, 3, 4).bytes(),
            1200,
            {}},
        XsettingsCase{"zero", both(false, 0, 0).bytes(), {}, {}},
        XsettingsCase{"negative", both(true, -1200, -40).bytes(), {}, {}},
        XsettingsCase{"beyond_the_bounds", both(false, 5001, 257).bytes(), {}, {}},
        XsettingsCase{
            "int32_extremes",
            both(true, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min())
                .bytes(),
            {},
            {}},
        XsettingsCase{"at_the_bounds", both(false, 5000, 256).bytes(), 5000, 256},
        XsettingsCase{"smallest", both(true, 1, 1).bytes(), 1, 1}),
    [](const testing::TestParamInfo<XsettingsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillomat
