#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "player/event_handlers.h"
#include "player/picture.h"
#include "player/platform.h"
#include "presentation/frame_changes.h"
#include "presentation/frame_store.h"
#include "presentation/frame_store_builder.h"
#include "presentation/monotonic_clock.h"
#include "presentation/picture_area_input.h"
#include "presentation/platform_window.h"
#include "presentation/raster.h"
#include "presentation/turn_clock.h"

namespace quillomat {

// The program's one window: a fixed 512 x 384 client area filled by the picture area, which shows the frames
// and takes every key and pointer event. It owns the frames' store for the whole run. Creating it fails with
// a PresentationFailure when there is no display, or when a frame does not decode where all are decoded
// before the first is shown; elsewhere such a frame fails the run when it is decoded.
class QuillomatWindow final : public Platform, private WindowRequests {
 public:
  // Starts the window system and creates the platform's window hidden, then takes the frames' store from
  // `frames` in the window's pixel layout: a policy that decodes every frame now has been at it since
  // `frames` was made.
  explicit QuillomatWindow(FrameStoreBuilder& frames);

  // Puts the window on screen, once, with the picture area still blank; the display gets its content with
  // the first frame shown.
  void show_window();

  [[nodiscard]] const Picture& Image(int index) const override;
  void show(const Picture& picture) override;
  void service_events(EventHandlers& handlers) override;
  void wait(std::uint64_t counts) override;
  // Ends the run by throwing RunEnded; the window closes as it unwinds.
  [[noreturn]] void end() override;

 private:
  void repaint() override;
  [[noreturn]] void close() override { end(); }

  PlatformWindow window_;
  FrameStore frames_;
  FrameChanges changes_;
  std::chrono::nanoseconds refresh_period_;
  std::unique_ptr<MonotonicClock> clock_ = make_system_clock();
  // A wait first decodes the frames still pending, if any, and leaves a display refresh of it to the display.
  TurnClock turn_clock_{*clock_, [this](MonotonicTime wait_end) {
                          frames_.decode_pending_until(*clock_, wait_end - refresh_period_);
                        }};
  const FramePicture* current_ = nullptr;
  bool takes_input_ = false;
};

}  // namespace quillomat
