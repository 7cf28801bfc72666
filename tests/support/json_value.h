#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillomat::test {

struct JsonMember;

// A JSON value as a server's reply holds it (RFC 8259): enough to read a reply's fields, not to write one.
struct JsonValue {
  enum class Kind { null, boolean, number, string, array, object };

  Kind kind = Kind::null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<JsonValue> array;
  // The members of an object in the order written.
  std::vector<JsonMember> members;

  // The member of an object called `name`; null when there is none or this is no object.
  [[nodiscard]] const JsonValue* find(std::string_view name) const;
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

// Parses one JSON text; throws, naming the offset, where it is not well-formed.
[[nodiscard]] JsonValue parse_json(std::string_view text);

}  // namespace quillomat::test
