/*
 * Decodes UTF-8 one character at a time and writes each out as UTF-16. Every step takes at least
 * one byte, so malformed text cannot stall the loop, and decoding resumes at the byte after a bad
 * one.
 */
#include "presentation/desktop/text_input.h"

#include <cstddef>

namespace quillomat {
namespace {

constexpr char16_t replacement = u'\uFFFD';

struct Decoded {
  char32_t code_point;
  std::size_t length;  // bytes taken
};

bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The character that starts at `at`, or the replacement for a single byte when none does.
Decoded decode_one(std::string_view utf8, std::size_t at) {
  const auto lead = static_cast<unsigned char>(utf8[at]);
  std::size_t length = 0;
  char32_t code_point = 0;
  // The lowest code point that needs this length; a longer form than necessary is refused. C0 80
  // decodes to 0, below 0x80, so each of its two bytes gives a replacement.
  char32_t smallest = 0;
  if (lead < 0x80) return {lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code_point = lead & 0x1F;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code_point = lead & 0x0F;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code_point = lead & 0x07;
    smallest = 0x10000;
  } else {
    return {replacement, 1};
  }
  // Checked before the continuation bytes are read, which would otherwise run past the end of a
  // cut-off character.
  if (at + length > utf8.size()) return {replacement, 1};
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(utf8[at + i]);
    if (!is_continuation(byte)) return {replacement, 1};
    code_point = (code_point << 6) | (byte & 0x3F);
  }
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  if (code_point < smallest || code_point > 0x10FFFF || surrogate) return {replacement, 1};
  return {code_point, length};
}

}  // namespace

std::u16string utf16_code_units(std::string_view utf8) {
  std::u16string units;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto [code_point, length] = decode_one(utf8, at);
    at += length;
    if (code_point < 0x10000) {
      units.push_back(static_cast<char16_t>(code_point));
    } else {
      // U+1F600 leaves the offset 0xF600: its high ten bits, 0x3D, give D83D, and its low ten,
      // 0x200, give DE00.
      const char32_t offset = code_point - 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    }
  }
  return units;
}

}  // namespace quillomat
