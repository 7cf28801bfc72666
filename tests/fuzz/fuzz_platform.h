#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "byte_stream.h"
#include "player/platform.h"
#include "player/player_state.h"
#include "player/quillomat.h"

namespace quillomat::fuzzing {

// A window with no screen and no clock whose user is a stream of bytes: at each servicing it delivers a few
// inputs read from the stream (typed characters, pointer motion from pixel positions, clicks, double clicks),
// and it checks the player's record and its requests against the player's invariants at every step. A broken
// invariant aborts with one line saying which. When the stream is spent, the run goes on untouched for a
// while and then stops.
class FuzzPlatform final : public Platform {
 public:
  struct RunEnded {};  // the player ended the program (Escape or a double click)
  struct RunOver {};   // the input is spent and the idle turns after it have run

  FuzzPlatform(const std::uint8_t* data, std::size_t size);

  // The form whose record is checked; set before it is activated.
  void watch(const Quillomat& form) { form_ = &form; }

  [[nodiscard]] const Picture& Image(int index) const override;
  void show(const Picture& picture) override;
  void service_events(EventHandlers& handlers) override;
  void wait(std::uint64_t counts) override;
  [[noreturn]] void end() override { throw RunEnded{}; }

 private:
  class FramePicture final : public Picture {
   public:
    explicit FramePicture(int frame) : frame(frame) {}
    int frame;
  };

  void deliver_one_input(EventHandlers& handlers);
  void check_record() const;
  void check_position_after_turn() const;

  ByteStream input_;
  std::chrono::nanoseconds refresh_;
  std::vector<FramePicture> pictures_;
  const Quillomat* form_ = nullptr;
  PlayerState before_turn_{};  // the record as the last servicing left it
  int servicings_ = 0;
  bool playing_ = false;  // the table is full and the start values are assigned
  int turns_ = 0;
  int idle_turns_ = 0;
};

}  // namespace quillomat::fuzzing
