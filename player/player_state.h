#pragma once

#include <cstdint>

namespace quillomat {

// The player's record: positions, lengths, offsets, flags and command codes are small signed whole numbers;
// the count k is single precision, which holds the start value 1000000 and the scrub value 10000 exactly.
struct PlayerState {
  float k = 0;          // length of the count after each shown frame
  std::int16_t l = 0;   // position within the current sequence
  std::int16_t m = 0;   // 1 while running backwards
  std::int16_t mm = 0;  // 1 while a forward run started by command 3 goes on
  std::int16_t n = 0;   // command code for the next turn
  std::int16_t v1 = 0;  // last position of the current sequence
  std::int16_t v2 = 0;  // length of the current sequence
  std::int16_t v3 = 0;  // frame index of the current sequence's first frame
  std::int16_t vv = 0;  // which sequence is current: 0, 1 or 2
  std::int16_t nm = 0;  // scrub mode
  std::int16_t n1 = 0;  // n, mm and m as they were when scrub mode was switched on
  std::int16_t mm1 = 0;
  std::int16_t m1 = 0;
  float yyy = 0;  // pointer Y at the previous scrub-mode motion
};

// Command codes held in n.
namespace command {
inline constexpr std::int16_t pause = 0;
inline constexpr std::int16_t run = 1;
inline constexpr std::int16_t step_back_and_run_backwards = -1;
inline constexpr std::int16_t step_forwards_and_run_forwards = 3;
inline constexpr std::int16_t stop_or_step_back = -2;
inline constexpr std::int16_t stop_or_step_forwards = 2;
}  // namespace command

}  // namespace quillomat
