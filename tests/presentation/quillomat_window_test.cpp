// The program's window on a recording platform window (recording_platform_window.h): what it asks of the
// platform's window, in which order and how often, and what reaches the screen, for scripted turns.
#include "presentation/quillomat_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "presentation/frame_changes.h"
#include "presentation/frame_decoder.h"
#include "presentation/frame_store.h"
#include "presentation/frame_store_builder.h"
#include "presentation/picture_area.h"
#include "presentation/picture_area_drawing.h"
#include "presentation/run_ended.h"
#include "tests/presentation/owned_raster.h"
#include "tests/presentation/recording_platform_window.h"
#include "tests/presentation/test_frames.h"

namespace quillomat {
namespace {

using test::HandedInput;
using test::RecordedWindow;
using test::WindowCall;

// Rows and columns of frame 1 that frame 2 changes: a block at the top, so that the decoder's smoothing of
// colour carries the change into no band of rows below the first.
constexpr Rect changed_in_frame_2{128, 0, 64, 16};

// Frame 1 and its neighbour, frame 2, as the window's store holds them, with their references decoded apart.
struct TwoFrames {
  TwoFrames() {
    test::RgbPicture picture = test::coloured_bands(frame_width, frame_height);
    streams.push_back(test::encode_jpeg(picture));
    for (int row = changed_in_frame_2.y; row < changed_in_frame_2.y + changed_in_frame_2.h; ++row)
      for (int column = changed_in_frame_2.x; column < changed_in_frame_2.x + changed_in_frame_2.w; ++column)
        for (int channel = 0; channel < 3; ++channel)
          picture.rgb[(static_cast<std::size_t>(row) * frame_width + column) * 3 + channel] = 200;
    streams.push_back(test::encode_jpeg(picture));
    for (const auto& stream : streams)
      references.push_back(test::decode_jpeg_rgb(stream));
  }

  // The whole client as it shows frame `image` (1 or 2).
  [[nodiscard]] OwnedRaster client_showing(int image) {
    auto& reference = references.at(static_cast<std::size_t>(image - 1));
    const FramePicture frame(Raster{reference.rgb.data(), reference.width, reference.height,
                                    reference.width * 3, PixelLayout::rgb});
    OwnedRaster client(picture_area::client_width, picture_area::client_height, PixelLayout::rgb);
    draw_picture_area(client, &frame);
    return client;
  }

  std::vector<test::Stream> streams;
  std::vector<test::RgbPicture> references;
};

class RecordingHandlers final : public EventHandlers {
 public:
  void Picture1_KeyPress(char16_t KeyAscii) override { keys.push_back(KeyAscii); }
  void Picture1_MouseMove(std::int16_t, std::int16_t, float, float) override {}
  void Picture1_Click() override {}
  void Picture1_DblClick() override {}

  std::u16string keys;
};

// A step of a run, as the player and the program's entry take them.
struct Step {
  enum Kind { show_window, show, service_events, wait, hand_over, spoil_the_screen } kind;
  int image = 0;        // show: the image holder, 1 or 2
  HandedInput input{};  // hand_over: what the window hands over at its next delivery
};
Step show(int image) {
  return {Step::show, image};
}
Step hand_over(HandedInput input) {
  return {Step::hand_over, 0, input};
}
const Step show_window{Step::show_window};
const Step service_events{Step::service_events};
const Step wait{Step::wait};
// The display lost what the window showed: the screen and the client hold nothing of the picture.
const Step spoil_the_screen{Step::spoil_the_screen};
const HandedInput close_request{HandedInput::close_request};
const HandedInput repaint_request{HandedInput::repaint_request};

// The parts the last update sends: the whole client, or parts within a rectangle.
struct LastUpdate {
  bool whole;
  Rect within;
};

// The band of rows the change from frame 1 to frame 2 lies in, where the client shows it; its columns with a
// margin for the decoder's smoothing.
constexpr Rect band_of_the_change{picture_area::border + changed_in_frame_2.x - 16, picture_area::border,
                                  changed_in_frame_2.w + 32, ChangedArea::band_height};

TEST(QuillomatWindow, AsksThePlatformWindowOnceForWhatIsOnceAndSendsWhatChanged) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<WindowCall::Kind> calls;
    std::optional<LastUpdate> last_update;
    bool ends_run;  // the last step throws RunEnded
    int on_screen;  // the image the screen shows at the end
    std::u16string keys;
  };
  const Case cases[] = {
      {"the first picture is said once, before input is taken",
       {show_window, show(1), service_events, wait, show(2), service_events, wait},
       {WindowCall::show, WindowCall::show_first_picture, WindowCall::deliver_input,
        WindowCall::take_input_from_now_on, WindowCall::update, WindowCall::deliver_input},
       LastUpdate{false, band_of_the_change},
       false,
       2,
       u""},
      {"input is taken once, from the first wait",
       {show_window, show(1), service_events, wait, service_events, wait, service_events, wait},
       {WindowCall::show, WindowCall::show_first_picture, WindowCall::deliver_input,
        WindowCall::take_input_from_now_on, WindowCall::deliver_input, WindowCall::deliver_input},
       std::nullopt,
       false,
       1,
       u""},
      {"a repaint request redraws the whole client and sends it",
       {show_window, show(1), wait, spoil_the_screen, hand_over(repaint_request), service_events},
       {WindowCall::show, WindowCall::show_first_picture, WindowCall::take_input_from_now_on,
        WindowCall::deliver_input, WindowCall::update},
       LastUpdate{true, {}},
       false,
       1,
       u""},
      {"a close request ends the run",
       {show_window, show(1), wait, hand_over(close_request), hand_over({HandedInput::key, u'+'}),
        service_events},
       {WindowCall::show, WindowCall::show_first_picture, WindowCall::take_input_from_now_on,
        WindowCall::deliver_input},
       std::nullopt,
       true,
       1,
       u""},
      {"a key reaches the handlers",
       {show_window, show(1), wait, hand_over({HandedInput::key, u'+'}), service_events},
       {WindowCall::show, WindowCall::show_first_picture, WindowCall::take_input_from_now_on,
        WindowCall::deliver_input},
       std::nullopt,
       false,
       1,
       u"+"},
      {"the same picture shown twice sends nothing the second time",
       {show_window, show(1), wait, show(1), wait},
       {WindowCall::show, WindowCall::show_first_picture, WindowCall::take_input_from_now_on},
       std::nullopt,
       false,
       1,
       u""},
      {"a neighbouring frame sends only the parts that changed",
       {show_window, show(1), wait, show(2), wait, show(1)},
       {WindowCall::show, WindowCall::show_first_picture, WindowCall::take_input_from_now_on,
        WindowCall::update, WindowCall::update},
       LastUpdate{false, band_of_the_change},
       false,
       1,
       u""},
  };
  TwoFrames frames;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FrameStoreBuilder builder(test::spans_of(frames.streams), PlatformWindow::expected_layout,
                              DecodingPolicy::on_demand);
    QuillomatWindow window(builder);
    RecordedWindow& recorded = RecordedWindow::current();
    RecordingHandlers handlers;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      const bool last = i + 1 == c.steps.size();
      switch (step.kind) {
        case Step::show_window:
          window.show_window();
          break;
        case Step::show:
          window.show(window.Image(step.image));
          break;
        case Step::service_events:
          if (last && c.ends_run) {
            EXPECT_THROW(window.service_events(handlers), RunEnded);
          } else {
            window.service_events(handlers);
          }
          break;
        case Step::wait:
          window.wait(0);
          break;
        case Step::hand_over:
          recorded.input.push_back(step.input);
          break;
        case Step::spoil_the_screen:
          fill(recorded.screen, recorded.screen.raster().bounds(), {255, 0, 255});
          fill(recorded.client, recorded.client.raster().bounds(), {255, 0, 255});
          break;
      }
    }

    EXPECT_EQ(recorded.kinds(), c.calls);
    ASSERT_TRUE(recorded.first_picture.has_value());
    EXPECT_TRUE(same_corner(*recorded.first_picture, frames.client_showing(1), picture_area::client_width,
                            picture_area::client_height))
        << "the first picture is not frame 1 in the whole picture area";
    EXPECT_TRUE(same_corner(recorded.screen, frames.client_showing(c.on_screen), picture_area::client_width,
                            picture_area::client_height))
        << "the screen does not show image " << c.on_screen;
    if (c.last_update) {
      const WindowCall* update = nullptr;
      for (const auto& call : recorded.calls)
        if (call.kind == WindowCall::update) update = &call;
      ASSERT_NE(update, nullptr);
      if (c.last_update->whole) {
        const Rect whole{0, 0, picture_area::client_width, picture_area::client_height};
        EXPECT_EQ(update->parts, std::vector<Rect>{whole});
      } else {
        EXPECT_FALSE(update->parts.empty());
        for (const Rect& part : update->parts) {
          EXPECT_FALSE(part.empty());
          EXPECT_EQ(intersection(part, c.last_update->within), part) << "a part beyond what changed";
        }
      }
    }
    EXPECT_EQ(handlers.keys, c.keys);
  }
}

}  // namespace
}  // namespace quillomat
