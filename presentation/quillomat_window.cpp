#include "presentation/quillomat_window.h"

#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "player/delay.h"
#include "presentation/embedded_frames.h"
#include "presentation/picture_area.h"
#include "presentation/picture_area_drawing.h"
#include "presentation/presentation_failure.h"
#include "presentation/run_ended.h"
#include "quillomat/caption.h"

namespace quillomat {
namespace {

// Nine blanks after the name, six before "ESC" (QUILLOMAT_CAPTION in the top CMakeLists.txt).
constexpr std::string_view caption = window_caption;
static_assert(caption.size() == 66);

// The player's image holders are the frames the program carries.
static_assert(Platform::image_count == embedded_frame_count);

}  // namespace

QuillomatWindow::QuillomatWindow(FrameStoreBuilder& frames)
    : window_(caption),
      frames_(frames.finish(window_.client().layout)),
      changes_(frames_.size(), picture_area::visible_inner_area.w, picture_area::visible_inner_area.h),
      refresh_period_(window_.refresh_period()) {}

// The blank picture area is drawn before the window is mapped but not sent on its own: the first picture the
// display gets is the whole window with frame 0, which the fill shows before it services any event. Sending
// the blank area first cost a full copy and a round trip to the display, 9 ms before frame 0 could follow.
void QuillomatWindow::show_window() {
  draw_picture_area(window_.client(), nullptr);
  window_.show();
}

const Picture& QuillomatWindow::Image(int index) const {
  return frames_.at(static_cast<std::size_t>(index - 1));
}

// Only what differs from the frame on screen is drawn and sent to the display: on average half the picture
// when the animation moves one frame, nothing when it stands still.
void QuillomatWindow::show(const Picture& picture) {
  turn_clock_.start_turn();
  // A frame whose decoding was put off is decoded before it is drawn.
  const std::size_t next_index = frames_.index_of(dynamic_cast<const FramePicture&>(picture));
  const FramePicture& next = frames_.decoded(next_index);
  const FramePicture* const previous = std::exchange(current_, &next);
  if (previous == &next) return;
  const Raster client = window_.client();
  if (previous == nullptr) {
    draw_frame(client, next);  // the border drawn before the window was shown goes with it
    window_.show_first_picture();
    return;
  }
  const ChangedArea& changed =
      changes_.between(frames_.index_of(*previous), previous->raster(), next_index, next.raster());
  std::array<Rect, ChangedArea::max_bands> parts;
  const auto count = static_cast<std::size_t>(changed.rects(0, 0, parts));
  if (count == 0) return;
  std::array<Rect, ChangedArea::max_bands> targets;
  for (std::size_t i = 0; i < count; ++i)
    targets[i] = draw_frame_part(client, next, parts[i]);
  window_.update(std::span(targets.data(), count));
}

void QuillomatWindow::service_events(EventHandlers& handlers) {
  PictureAreaInput input(handlers, *this);
  window_.deliver_input(input);
}

// By its first wait the player has set its start values: the input that arrives from then on is its own.
void QuillomatWindow::wait(std::uint64_t counts) {
  if (!std::exchange(takes_input_, true)) window_.take_input_from_now_on();
  turn_clock_.sleep_until_turn_over(turn_length(counts, refresh_period_));
}

void QuillomatWindow::end() {
  throw RunEnded{};
}

void QuillomatWindow::repaint() {
  draw_picture_area(window_.client(), current_);
  window_.update();
}

}  // namespace quillomat
