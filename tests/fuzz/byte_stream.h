#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace quillomat::fuzzing {

// Reads whole numbers off the front of a fuzzer's input. Once the bytes are spent every read takes zero bits
// (so a range gives its lowest value), and a short input is still a complete run.
class ByteStream {
 public:
  ByteStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  [[nodiscard]] std::size_t remaining() const { return size_ - used_; }

  // An integer of type T from as many bytes as T has, least significant first.
  template <typename T>
  [[nodiscard]] T take() {
    static_assert(std::is_integral_v<T>);
    std::make_unsigned_t<T> bits = 0;
    for (std::size_t i = 0; i < sizeof(T) && used_ < size_; ++i)
      bits = static_cast<std::make_unsigned_t<T>>(
          bits | (static_cast<std::make_unsigned_t<T>>(data_[used_++]) << (8 * i)));
    return static_cast<T>(bits);
  }

  // A value in lowest .. highest; the range must fit in 32 bits.
  [[nodiscard]] std::int64_t in_range(std::int64_t lowest, std::int64_t highest) {
    const auto span = static_cast<std::uint64_t>(highest - lowest) + 1;
    const std::uint64_t raw = span <= 0x100     ? take<std::uint8_t>()
                              : span <= 0x10000 ? take<std::uint16_t>()
                                                : take<std::uint32_t>();
    return lowest + static_cast<std::int64_t>(raw % span);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

}  // namespace quillomat::fuzzing
