#pragma once

#include <string>
#include <string_view>

namespace quillomat {

// The 16-bit character codes of typed text: one per character of the basic multilingual plane, two (a
// surrogate pair) for a character beyond it. A byte that does not begin a well-formed UTF-8 character gives
// the replacement character U+FFFD.
[[nodiscard]] std::u16string utf16_code_units(std::string_view utf8);

}  // namespace quillomat
