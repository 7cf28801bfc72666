#pragma once

#include <chrono>
#include <functional>
#include <vector>

namespace quillomat::test {

// One read of the picture: every frame it equals (none, one, or two for a picture that appears twice).
using ShownFrames = std::function<std::vector<int>()>;

// How long the picture must stay the same to be taken as at rest, and how long it is then watched to stay:
// longer than a frame is shown at any speed the tests run at (0.3 s at the slowest).
inline constexpr std::chrono::milliseconds rest_span{400};

// The frames shown once the picture has come to rest: the same, and some frame, on every read for `span`.
// Empty when it does not come to rest within `limit`.
[[nodiscard]] std::vector<int> wait_until_at_rest(const ShownFrames& shown,
                                                  std::chrono::milliseconds span = rest_span,
                                                  std::chrono::milliseconds limit = std::chrono::seconds(5));

// Whether every read over `span` shows `frame` (alone or as one of two equal pictures).
[[nodiscard]] bool keeps_showing(const ShownFrames& shown, int frame,
                                 std::chrono::milliseconds span = rest_span);

}  // namespace quillomat::test
