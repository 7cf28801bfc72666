#include "tests/e2e/composited_picture.h"

#include <algorithm>

#include "tests/support/frame_matcher.h"

namespace quillomat::test {
namespace {

// How far the pointer's image may cover the picture right of and below its spot, and left of and above it.
constexpr int cursor_reach = 40;
constexpr int cursor_margin = 8;

bool pixel_is(const RgbPicture& picture, int x, int y, unsigned char grey) {
  const unsigned char* p = picture.pixel(x, y);
  return p[0] == grey && p[1] == grey && p[2] == grey;
}

// The part of the screen the inner area shows: frame columns 0 .. 507 and rows 0 .. 381.
RgbPicture inner_area(const RgbPicture& screen, Point client) {
  RgbPicture part{508, 382, {}};
  for (int row = 0; row < part.height; ++row) {
    const unsigned char* start = screen.pixel(client.x + 2, client.y + 2 + row);
    part.rgb.insert(part.rgb.end(), start, start + part.width * 3);
  }
  return part;
}

}  // namespace

CompositedPicture::CompositedPicture(Display& display)
    : reader_(display), frames_(decode_frame_files(QUILLOMAT_FRAME_DIR)) {}

// A grey top line from the corner to the second last column, a white last column, and a dark grey inner
// line.
std::optional<Point> CompositedPicture::find_client_area(const RgbPicture& screen) {
  for (int y = 0; y + client_height <= screen.height; ++y)
    for (int x = 0; x + client_width <= screen.width; ++x)
      if (pixel_is(screen, x, y, 128) && pixel_is(screen, x + client_width - 2, y, 128) &&
          pixel_is(screen, x + client_width - 1, y, 255) && pixel_is(screen, x, y + client_height - 1, 128) &&
          pixel_is(screen, x + 1, y + 1, 64) && pixel_is(screen, x + 1, y + client_height - 1, 64))
        return Point{x, y};
  return std::nullopt;
}

std::vector<int> CompositedPicture::frames_on(const RgbPicture& screen, Point client,
                                              std::optional<Point> pointer) const {
  const RgbPicture shown = inner_area(screen, client);
  if (!pointer) return matching_frames(shown, frames_);
  const int left = pointer->x - client.x - 2 - cursor_margin;
  const int right = pointer->x - client.x - 2 + cursor_reach;
  const int top = pointer->y - client.y - 2 - cursor_margin;
  const int bottom = pointer->y - client.y - 2 + cursor_reach;
  std::vector<int> matches;
  for (std::size_t index = 0; index < frames_.size(); ++index) {
    bool equal = true;
    for (int row = 0; row < shown.height && equal; ++row)
      for (int column = 0; column < shown.width && equal; ++column)
        if (row < top || row > bottom || column < left || column > right)
          equal = std::equal(shown.pixel(column, row), shown.pixel(column, row) + 3,
                             frames_[index].pixel(column, row));
    if (equal) matches.push_back(static_cast<int>(index));
  }
  return matches;
}

}  // namespace quillomat::test
