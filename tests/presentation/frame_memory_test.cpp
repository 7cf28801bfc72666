// The one block of memory that holds every decoded frame.
#include "presentation/frame_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace quillomat {
namespace {

TEST(FrameMemory, HoldsEachFrameApartOnAHugePageBoundary) {
  constexpr std::size_t frame_bytes = 512 * 384 * 4;
  const FrameMemory memory(48, frame_bytes);
  const auto first = memory.frame(0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first.data()) % (std::size_t{2} << 20), 0u);
  for (std::size_t i = 0; i < 48; ++i) {
    const auto frame = memory.frame(i);
    ASSERT_EQ(frame.size(), frame_bytes);
    ASSERT_EQ(frame.data(), first.data() + i * frame_bytes);
    frame.back() = static_cast<unsigned char>(i);  // every byte of it can be written
  }
  EXPECT_THROW((void)memory.frame(48), std::out_of_range);
}

}  // namespace
}  // namespace quillomat
