#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quillomat::test {

// The bytes of an _XSETTINGS_SETTINGS property as a settings manager writes them, in either byte order,
// with ways to write it wrong on purpose. The number of settings in the header counts those added, unless
// told otherwise.
class XsettingsProperty {
 public:
  explicit XsettingsProperty(bool big_endian) : big_endian_(big_endian), order_byte_(big_endian ? 1 : 0) {}

  // The byte-order byte as written, where it is to be other than X's LSBFirst (0) or MSBFirst (1).
  XsettingsProperty& order_byte(unsigned char byte) {
    order_byte_ = byte;
    return *this;
  }
  XsettingsProperty& integer(std::string_view name, std::int32_t value) {
    head(0, name, static_cast<std::uint16_t>(name.size()));
    card32(static_cast<std::uint32_t>(value));
    return *this;
  }
  XsettingsProperty& string(std::string_view name, std::string_view value) {
    head(1, name, static_cast<std::uint16_t>(name.size()));
    card32(static_cast<std::uint32_t>(value.size()));
    padded(value);
    return *this;
  }
  XsettingsProperty& colour(std::string_view name, std::uint16_t red, std::uint16_t blue, std::uint16_t green,
                            std::uint16_t alpha) {
    head(2, name, static_cast<std::uint16_t>(name.size()));
    for (const std::uint16_t channel : {red, blue, green, alpha})
      card16(channel);
    return *this;
  }
  // A setting of a type the format does not have, with a value of four bytes.
  XsettingsProperty& of_type(std::uint8_t type, std::string_view name) {
    head(type, name, static_cast<std::uint16_t>(name.size()));
    card32(0);
    return *this;
  }
  // An integer setting whose name length says `claimed` bytes.
  XsettingsProperty& integer_with_name_length(std::uint16_t claimed, std::string_view name,
                                              std::int32_t value) {
    head(0, name, claimed);
    card32(static_cast<std::uint32_t>(value));
    return *this;
  }
  // The number of settings the header gives.
  XsettingsProperty& claimed_count(std::uint32_t count) {
    claimed_count_ = count;
    return *this;
  }

  [[nodiscard]] std::vector<unsigned char> bytes() const {
    XsettingsProperty header(big_endian_);
    header.body_.push_back(order_byte_);
    header.body_.insert(header.body_.end(), 3, 0);
    header.card32(7);  // serial
    header.card32(claimed_count_.value_or(count_));
    header.body_.insert(header.body_.end(), body_.begin(), body_.end());
    return header.body_;
  }

 private:
  void head(std::uint8_t type, std::string_view name, std::uint16_t name_length) {
    body_.push_back(type);
    body_.push_back(0);
    card16(name_length);
    padded(name);
    card32(3);  // last-change serial
    ++count_;
  }
  void card16(std::uint16_t value) { unsigned_of(value, 2); }
  void card32(std::uint32_t value) { unsigned_of(value, 4); }
  void unsigned_of(std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
      const int shift = 8 * (big_endian_ ? width - 1 - i : i);
      body_.push_back(static_cast<unsigned char>(value >> shift));
    }
  }
  void padded(std::string_view text) {
    body_.insert(body_.end(), text.begin(), text.end());
    body_.insert(body_.end(), (4 - text.size() % 4) % 4, 0);
  }

  bool big_endian_;
  unsigned char order_byte_;
  std::vector<unsigned char> body_;
  std::uint32_t count_ = 0;
  std::optional<std::uint32_t> claimed_count_;
};

}  // namespace quillomat::test
