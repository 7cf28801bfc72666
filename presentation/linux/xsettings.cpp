#include "presentation/linux/xsettings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "presentation/linux/double_click_bounds.h"

namespace quillomat {
namespace {

// The byte order byte: X's LSBFirst and MSBFirst, which is what the format specifies and what settings
// managers (xsettingsd among them) write; also the letters of the X connection's own byte-order byte, 'l'
// and 'B', which cost nothing to accept.
constexpr unsigned char lsb_first = 0;
constexpr unsigned char msb_first = 1;

enum class SettingType : std::uint8_t { integer = 0, string = 1, colour = 2 };

// Reads the property front to back; every read says whether the bytes were there.
class PropertyReader {
 public:
  explicit PropertyReader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  void set_big_endian(bool big) { big_endian_ = big; }

  bool card8(std::uint8_t& value) {
    if (left() < 1) return false;
    value = bytes_[at_++];
    return true;
  }

  bool card16(std::uint16_t& value) {
    std::uint32_t wide = 0;
    if (!unsigned_of(2, wide)) return false;
    value = static_cast<std::uint16_t>(wide);
    return true;
  }

  bool card32(std::uint32_t& value) { return unsigned_of(4, value); }

  bool bytes(std::size_t count, std::string_view& text) {
    if (left() < count) return false;
    text = std::string_view(reinterpret_cast<const char*>(bytes_.data() + at_), count);
    at_ += count;
    return true;
  }

  bool skip(std::size_t count) {
    if (left() < count) return false;
    at_ += count;
    return true;
  }

  // Skips what pads `length` bytes to a multiple of four.
  bool skip_padding_of(std::size_t length) { return skip((4 - length % 4) % 4); }

 private:
  [[nodiscard]] std::size_t left() const { return bytes_.size() - at_; }

  bool unsigned_of(std::size_t width, std::uint32_t& value) {
    if (left() < width) return false;
    value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const std::uint32_t byte = bytes_[at_ + (big_endian_ ? i : width - 1 - i)];
      value = (value << 8) | byte;
    }
    at_ += width;
    return true;
  }

  std::span<const unsigned char> bytes_;
  std::size_t at_ = 0;
  bool big_endian_ = false;
};

bool read_header(PropertyReader& reader, std::uint32_t& count) {
  std::uint8_t order = 0;
  std::uint32_t serial = 0;
  if (!reader.card8(order)) return false;
  if (order == lsb_first || order == 'l') {
    reader.set_big_endian(false);
  } else if (order == msb_first || order == 'B') {
    reader.set_big_endian(true);
  } else {
    return false;
  }
  return reader.skip(3) && reader.card32(serial) && reader.card32(count);
}

// Reads one setting; `integer` is set when it is an integer. False when the property is malformed here.
bool read_setting(PropertyReader& reader, std::string_view& name, std::optional<std::int32_t>& integer) {
  std::uint8_t type = 0;
  std::uint16_t name_length = 0;
  std::uint32_t last_change_serial = 0;
  if (!reader.card8(type) || !reader.skip(1) || !reader.card16(name_length) ||
      !reader.bytes(name_length, name) || !reader.skip_padding_of(name_length) ||
      !reader.card32(last_change_serial))
    return false;
  integer.reset();
  switch (static_cast<SettingType>(type)) {
    case SettingType::integer: {
      std::uint32_t value = 0;
      if (!reader.card32(value)) return false;
      integer = static_cast<std::int32_t>(value);
      return true;
    }
    case SettingType::string: {
      std::uint32_t length = 0;
      std::string_view value;
      return reader.card32(length) && reader.bytes(length, value) && reader.skip_padding_of(length);
    }
    case SettingType::colour:
      return reader.skip(4 * 2);  // red, blue, green, alpha: CARD16 each
  }
  return false;  // a type of unknown size: nothing after it can be found
}

}  // namespace

PublishedDoubleClick double_click_from_xsettings(std::span<const unsigned char> property) {
  PropertyReader reader(property);
  std::uint32_t count = 0;
  if (!read_header(reader, count)) return {};
  PublishedDoubleClick published;
  // Each setting takes at least 12 bytes, so a count larger than the property holds runs out of bytes.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string_view name;
    std::optional<std::int32_t> integer;
    if (!read_setting(reader, name, integer)) return {};
    if (!integer) continue;
    if (name == "Net/DoubleClickTime") published.time = plausible_double_click_time(*integer);
    if (name == "Net/DoubleClickDistance") published.distance = plausible_double_click_distance(*integer);
  }
  return published;
}

}  // namespace quillomat
