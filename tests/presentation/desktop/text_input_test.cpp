// Typed text as the 16-bit character codes the picture area takes: UTF-8 decoded, with a replacement for
// each byte that does not begin a well-formed character.
#include "presentation/desktop/text_input.h"

#include <gtest/gtest.h>

#include <string>

namespace quillomat {
namespace {

TEST(TypedText, EachCharacterIsItsSixteenBitCodeOrASurrogatePair) {
  struct Case {
    const char* what;
    std::string utf8;
    std::u16string codes;
  };
  const Case cases[] = {
      {"the command characters", "-+,/*. ", u"-+,/*. "},
      {"a letter", "a", u"a"},
      {"two-byte character", "\xC3\xA9", u"\u00E9"},
      {"three-byte character", "\xE2\x82\xAC", u"\u20AC"},
      {"beyond the basic plane: a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"mixed", "x\xC3\xA9+", u"x\u00E9+"},
      {"a stray continuation byte", "\x80+", u"\uFFFD+"},
      {"a cut-off sequence", "+\xE2\x82", u"+\uFFFD\uFFFD"},
      {"an overlong encoding of '/'", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(utf16_code_units(c.utf8), c.codes);
  }
}

}  // namespace
}  // namespace quillomat
