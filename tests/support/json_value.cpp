/*
 * Turns JSON text into a tree of JsonValue by recursive descent in one pass, with no separate
 * tokens. A single offset moves forward through the text, and each parsing step leaves it just
 * behind what it consumed. The first departure from the grammar throws with that offset, so a
 * caller gets a whole tree or none.
 */
#include "tests/support/json_value.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

namespace quillomat::test {
namespace {

// Holds only a view, so the text must outlive the parser; the strings in the result are copies and
// do not depend on it. at_ never passes the end of text_.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  JsonValue document() {
    JsonValue value = this->value(0);
    skip_blanks();
    if (at_ < text_.size()) fail("text after the value");
    return value;
  }

 private:
  // Deeper than any reply a test reads; it keeps a malformed text from exhausting the stack.
  static constexpr int deepest = 256;

  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("malformed JSON: " + what + " at offset " + std::to_string(at_));
  }

  void skip_blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

  // Skips blanks but leaves the character itself unread, so at_ is in range and on that character
  // afterwards. Strings and numbers must not be read through it, as blanks count there.
  char peek() {
    skip_blanks();
    if (at_ >= text_.size()) fail("unexpected end");
    return text_[at_];
  }

  void expect(char wanted) {
    if (peek() != wanted) fail(std::string("expected '") + wanted + "'");
    ++at_;
  }

  // Moves on only when the whole word is there; near the end substr gives a shorter piece, which
  // cannot match.
  bool take(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // depth counts the containers around this value: 0 for the outermost, and 257 is refused.
  JsonValue value(int depth) {
    if (depth > deepest) fail("nesting too deep");
    JsonValue result;
    switch (peek()) {
      case '{':
        result.kind = JsonValue::Kind::object;
        ++at_;
        // The closing bracket is accepted here only for an empty object. After a comma the loop
        // demands another member, so a trailing comma is refused; arrays work the same way.
        if (peek() == '}') {
          ++at_;
          return result;
        }
        for (;;) {
          if (peek() != '"') fail("expected a member name");
          std::string name = string();
          expect(':');
          // Repeated names are all kept, in order.
          result.members.push_back({std::move(name), value(depth + 1)});
          if (peek() == '}') {
            ++at_;
            return result;
          }
          expect(',');
        }
      case '[':
        result.kind = JsonValue::Kind::array;
        ++at_;
        if (peek() == ']') {
          ++at_;
          return result;
        }
        for (;;) {
          result.array.push_back(value(depth + 1));
          if (peek() == ']') {
            ++at_;
            return result;
          }
          expect(',');
        }
      case '"':
        result.kind = JsonValue::Kind::string;
        result.string = string();
        return result;
      default:
        break;
    }
    if (take("true") || take("false")) {
      result.kind = JsonValue::Kind::boolean;
      // Either word may have been taken, so the text just consumed tells which.
      result.boolean = text_.substr(0, at_).ends_with("true");
      return result;
    }
    if (take("null")) return result;
    if (text_[at_] != '-' && (text_[at_] < '0' || text_[at_] > '9')) fail("expected a value");
    result.kind = JsonValue::Kind::number;
    result.number = number();
    return result;
  }

  // Checks the grammar by hand before converting, because from_chars alone would also take forms
  // JSON forbids, such as 01 or inf.
  double number() {
    const std::size_t start = at_;
    const auto digits = [&] {
      const std::size_t first = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
        ++at_;
      if (at_ == first) fail("expected a digit");
    };
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    // A leading zero stands alone: in [01] the number ends after the 0, and the array then fails
    // on the 1 where it expects a comma.
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else {
      digits();
    }
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      digits();
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      digits();
    }
    double result = 0;
    // Independent of the locale's decimal point. A well-formed number that no double can hold,
    // such as 1e999, is refused here.
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, result);
    if (error != std::errc() || end != text_.data() + at_) fail("a number out of range");
    return result;
  }

  // Four hexadecimal digits of a \u escape.
  std::uint32_t code_unit() {
    if (at_ + 4 > text_.size()) fail("a cut-off \\u escape");
    std::uint32_t unit = 0;
    // from_chars stops at the first character that is no hexadecimal digit, so the end must be
    // checked too: 12g4 would otherwise pass as 0x12.
    const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, unit, 16);
    if (error != std::errc() || end != text_.data() + at_ + 4) fail("a malformed \\u escape");
    at_ += 4;
    return unit;
  }

  // Spreads the code point over one to four bytes, six bits in each after the first. For 0xe4 the
  // lead is 0xc0 | 3 = 0xc3 and the next byte 0x80 | 0x24 = 0xa4.
  static void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xc0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xe0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else {
      out.push_back(static_cast<char>(0xf0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    }
  }

  std::string string() {
    expect('"');
    std::string out;
    for (;;) {
      if (at_ >= text_.size()) fail("an unterminated string");
      const char c = text_[at_++];
      if (c == '"') return out;
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
      // text would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) fail("a control character in a string");
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (at_ >= text_.size()) fail("an unterminated string");
      switch (const char escaped = text_[at_++]) {
        case '"':
        case '\\':
        case '/':
          out.push_back(escaped);
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u': {
          std::uint32_t code = code_unit();
          if (code >= 0xd800 && code < 0xdc00) {
            if (!take("\\u")) fail("a lone high surrogate");
            const std::uint32_t low = code_unit();
            if (low < 0xdc00 || low >= 0xe000) fail("a high surrogate without its low one");
            // Each surrogate carries ten bits above 0x10000: for d83d de00 that is 0x10000 +
            // 0xf400 + 0x200 = 0x1f600.
            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
          } else if (code >= 0xdc00 && code < 0xe000) {
            fail("a lone low surrogate");
          }
          append_utf8(out, code);
          break;
        }
        default:
          fail("an unknown escape");
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// The first match wins where a name is repeated. The pointer is into this value and holds only
// while its members stay unchanged.
const JsonValue* JsonValue::find(std::string_view name) const {
  for (const auto& member : members)
    if (member.name == name) return &member.value;
  return nullptr;
}

JsonValue parse_json(std::string_view text) {
  return Parser(text).document();
}

}  // namespace quillomat::test
