#pragma once

#include <chrono>

namespace quillomat {

// The desktop's rule for telling a double click from two clicks: a second press within `time` of the
// first and within `distance` pixels of it (either way). Where the desktop publishes nothing, SDL's rule
// on X: 500 ms and 32 pixels.
struct DoubleClickRule {
  std::chrono::milliseconds time{500};
  int distance = 32;
};

}  // namespace quillomat
