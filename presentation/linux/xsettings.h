#pragma once

#include <chrono>
#include <optional>
#include <span>

#include "presentation/desktop/double_click_rule.h"

namespace quillomat {

// What an X desktop publishes of its double-click rule as XSETTINGS: Net/DoubleClickTime (ms) and
// Net/DoubleClickDistance (pixels), each where it is published as an integer within the program's bounds
// (presentation/linux/double_click_bounds.h).
struct PublishedDoubleClick {
  std::optional<std::chrono::milliseconds> time;
  std::optional<int> distance;

  // The rule, with SDL's value where nothing was published.
  [[nodiscard]] DoubleClickRule rule() const {
    DoubleClickRule rule;
    if (time) rule.time = *time;
    if (distance) rule.distance = *distance;
    return rule;
  }
};

// Reads the bytes of an _XSETTINGS_SETTINGS property, in either byte order, by the XSETTINGS format: a
// header (byte order, serial, number of settings), then each setting (type, name, last-change serial,
// value). A property that is cut short or malformed anywhere gives nothing at all, as its lengths can no
// longer be trusted; a double-click setting of another type than integer is passed over.
[[nodiscard]] PublishedDoubleClick double_click_from_xsettings(std::span<const unsigned char> property);

}  // namespace quillomat
