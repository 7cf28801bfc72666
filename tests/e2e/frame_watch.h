#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "tests/e2e/program_on_display.h"
#include "tests/support/reference_frames.h"

namespace quillomat::test {

// The frames a sequence plays: first .. first + length - 1, in a loop.
struct FrameSequence {
  int first;
  int length;

  [[nodiscard]] bool contains(int frame) const { return frame >= first && frame < first + length; }
  // The shortest way from one frame of the sequence to another, in steps: forwards positive, within half
  // the sequence either way.
  [[nodiscard]] int step(int from, int to) const;
};

inline constexpr FrameSequence whole_animation{0, 48};
inline constexpr FrameSequence one_turn{0, 24};
inline constexpr FrameSequence working_cycle{27, 18};

using Clock = std::chrono::steady_clock;

// Reads the picture area back from the server and tells which frame it shows, by exact comparison of every
// visible pixel with the decoded frames. Two pictures appear twice (26 and 44, 25 and 46): which one is meant
// follows from the sequence playing and the frame seen before.
class FrameWatch {
 public:
  // Watches the program's window; throws when the program has shown none.
  explicit FrameWatch(ProgramOnDisplay& program);

  // Every frame equal to the picture shown now: none before the first frame is drawn, two for a picture
  // that appears twice. Throws when the program has ended.
  [[nodiscard]] std::vector<int> shown();

  // The frame shown now as a frame of `sequence`; where the picture appears twice, the one nearest the frame
  // this watch saw last. Nothing when no frame of the sequence is shown.
  [[nodiscard]] std::optional<int> shown_in(const FrameSequence& sequence);

  // The frame shown, waiting up to `limit` for a frame of the sequence to be shown; throws if none is.
  [[nodiscard]] int frame_in(const FrameSequence& sequence, Clock::duration limit = std::chrono::seconds(3));

  struct Sighting {
    int frame;
    Clock::time_point at;
  };

  // Watches the picture from the frame shown now: every change of frame, in order, until `changes` changes
  // were seen, or none for `quiet`, or `limit` passed. The first sighting is the frame shown at the start.
  [[nodiscard]] std::vector<Sighting> watch(const FrameSequence& sequence, int changes, Clock::duration quiet,
                                            Clock::duration limit);

  // The steps between the frames of a watch, in the sequence.
  [[nodiscard]] static std::vector<int> steps(const FrameSequence& sequence,
                                              const std::vector<Sighting>& sightings);

  // Frames per second played over `duration`: the steps between the first and the last change seen,
  // divided by the time between them. Assumes fewer than half a sequence's steps between two looks.
  [[nodiscard]] double frames_per_second(const FrameSequence& sequence, Clock::duration duration);

  // Every picture seen over `duration`, each as the frames it equals.
  [[nodiscard]] std::vector<std::vector<int>> seen_during(Clock::duration duration);

  // Every picture seen, each as the frames it equals, until what was seen is `enough` or `limit` passed.
  [[nodiscard]] std::vector<std::vector<int>> seen_until(
      const std::function<bool(const std::vector<std::vector<int>>&)>& enough, Clock::duration limit);

 private:
  ProgramOnDisplay& program_;
  std::vector<RgbPicture> frames_;
  std::optional<int> last_frame_;
};

}  // namespace quillomat::test
