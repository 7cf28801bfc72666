// The JSON reader the sway tests read sway's answers with: a misread field would make those tests wrong.
#include "tests/support/json_value.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace quillomat::test {
namespace {

// The text is a raw string, so its backslashes reach the parser as JSON escapes.
TEST(JsonValue, ReadsNestedObjectsArraysStringsNumbersAndLiterals) {
  const JsonValue tree = parse_json(R"( {"nodes": [ {"name": "a \"b\" \\ \/ \u00e4 \ud83d\ude00\n",
      "pid": 4711, "rect": {"x": -2, "y": 0, "width": 5.12e2, "height": 384}, "app_id": null,
      "focused": true, "urgent": false, "floating_nodes": []} ]} )");
  ASSERT_EQ(tree.kind, JsonValue::Kind::object);
  const JsonValue* nodes = tree.find("nodes");
  // An assertion, not an expectation: it ends the test before a null pointer is followed.
  ASSERT_NE(nodes, nullptr);
  ASSERT_EQ(nodes->array.size(), 1u);
  const JsonValue& view = nodes->array.front();
  EXPECT_EQ(view.find("name")->string, "a \"b\" \\ / \xc3\xa4 \xf0\x9f\x98\x80\n");
  EXPECT_EQ(view.find("pid")->number, 4711);
  const JsonValue* rect = view.find("rect");
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->find("x")->number, -2);
  EXPECT_EQ(rect->find("width")->number, 512);
  EXPECT_EQ(view.find("app_id")->kind, JsonValue::Kind::null);
  EXPECT_TRUE(view.find("focused")->boolean);
  // A JsonValue's boolean is false by default, so the kind has to show that the literal was really
  // read.
  EXPECT_EQ(view.find("urgent")->kind, JsonValue::Kind::boolean);
  EXPECT_FALSE(view.find("urgent")->boolean);
  EXPECT_TRUE(view.find("floating_nodes")->array.empty());
  EXPECT_EQ(view.find("missing"), nullptr);
}

// One refused text. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct Malformed {
  const char* name;
  const char* text;
};

// GoogleTest finds this by its name and parameter type, and prints the case's name instead of its
// raw bytes.
void PrintTo(const Malformed& malformed, std::ostream* os) {
  *os << malformed.name;
}

class MalformedJson : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedJson, IsRefused) {
  EXPECT_THROW((void)parse_json(GetParam().text), std::runtime_error);
}

// The control character case is an ordinary literal, not a raw one, so that a real tab stands
// inside the JSON string.
INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedJson,
    testing::Values(Malformed{"empty", ""}, Malformed{"trailing_comma", R"([1, 2,])"},
                    Malformed{"unterminated_string", R"({"name": "abc)"}, Malformed{"leading_zero", "[01]"},
                    Malformed{"lone_low_surrogate", R"(["\udc00"])"},
                    Malformed{"high_surrogate_alone", R"(["\ud83d x"])"},
                    Malformed{"unknown_escape", R"(["\q"])"}, Malformed{"control_character", "[\"a\tb\"]"},
                    Malformed{"text_after_the_value", "{} {}"},
                    Malformed{"member_without_colon", R"({"a" 1})"}, Malformed{"bare_word", "[nul]"}),
    [](const testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillomat::test
