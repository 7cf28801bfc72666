#pragma once

#include <array>
#include <cstdint>

namespace quillomat {

// A contiguous run of frames: last position v1 = v2 - 1, length v2, first frame index v3.
struct Sequence {
  std::int16_t v1;
  std::int16_t v2;
  std::int16_t v3;
};

// Indexed by vv: the whole animation, the turn alone, the working cycle alone.
inline constexpr std::array<Sequence, 3> sequences{{
    {47, 48, 0},
    {23, 24, 0},
    {17, 18, 27},
}};

}  // namespace quillomat
