#pragma once

#include <chrono>
#include <cstdint>

namespace quillomat {

// The number of empty counts a wait of k lasts: the whole part of k plus one when k is 0 or more, none when
// it is negative. Exact for every k below 2^64; larger k (far beyond any wait that is ever kept) gives the
// largest count.
[[nodiscard]] std::uint64_t delay_counts(float k);

// How long one count lasts: the start value of k, 1000000, then gives 50 ms a turn.
inline constexpr std::chrono::nanoseconds count_length{50};

// Waits are bounded at the count of the slowest speed over the visible picture (about 0.3 s), so a pointer
// dragged far outside the window cannot freeze the player.
inline constexpr std::uint64_t longest_wait_counts = 6'000'001;

// The length of a turn of `counts` counts on a display that refreshes every `refresh`: never shorter than one
// refresh, so the fastest speed shows one frame per refresh.
[[nodiscard]] std::chrono::nanoseconds turn_length(std::uint64_t counts, std::chrono::nanoseconds refresh);

}  // namespace quillomat
