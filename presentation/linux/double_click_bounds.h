#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace quillomat {

// Which published values the program takes for its double-click rule; others are ignored, and the default
// stays. Since a double click ends the program, a rule that turns two ordinary clicks into one is the harm
// to avoid: a time beyond 5 s (no desktop's setting goes near it; Windows caps the same setting at 5000 ms)
// and a distance beyond 256 pixels (two clicks on opposite halves of the 512-pixel picture) are taken for
// mistakes. Any positive value below those is the user's choice, however small: a tiny time only makes
// double clicks hard.
inline constexpr std::int64_t longest_double_click_ms = 5000;
inline constexpr std::int64_t widest_double_click_distance = 256;

[[nodiscard]] constexpr std::optional<std::chrono::milliseconds> plausible_double_click_time(
    std::int64_t ms) {
  if (ms <= 0 || ms > longest_double_click_ms) return std::nullopt;
  return std::chrono::milliseconds(ms);
}

[[nodiscard]] constexpr std::optional<int> plausible_double_click_distance(std::int64_t pixels) {
  if (pixels <= 0 || pixels > widest_double_click_distance) return std::nullopt;
  return static_cast<int>(pixels);
}

}  // namespace quillomat
