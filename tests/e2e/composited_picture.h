#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "tests/support/reference_frames.h"
#include "tests/support/screen_reader.h"

namespace quillomat::test {

struct Point {
  int x = 0;
  int y = 0;
};

inline constexpr int client_width = 512;
inline constexpr int client_height = 384;

// The program's picture where a Wayland compositor nested in an X server composited it: read back from the
// X screen, the client area found by the picture area's sunken border, and matched to the frames.
class CompositedPicture {
 public:
  explicit CompositedPicture(Display& display);

  [[nodiscard]] RgbPicture screen() { return reader_.read(); }

  // The client area's top-left corner on `screen`, found by the picture area's sunken border.
  [[nodiscard]] static std::optional<Point> find_client_area(const RgbPicture& screen);

  // The frames the inner area of the client area at `client` on `screen` equals. A compositor that draws the
  // pointer into the picture it composites covers part of it: where `pointer` gives the pointer's spot on
  // the screen, a square around it is left out.
  [[nodiscard]] std::vector<int> frames_on(const RgbPicture& screen, Point client,
                                           std::optional<Point> pointer = std::nullopt) const;

 private:
  ScreenReader reader_;
  std::vector<RgbPicture> frames_;
};

}  // namespace quillomat::test
