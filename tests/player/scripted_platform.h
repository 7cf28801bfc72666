#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "player/platform.h"
#include "player/quillomat.h"

namespace quillomat::testing {

// One piece of user input, as the window would deliver it to the handlers.
struct Input {
  enum class Kind { keys, move, click, double_click };
  Kind kind;
  std::u16string keys;
  float x = 0;
  float y = 0;
};

inline Input keys(std::u16string typed) {
  return {Input::Kind::keys, std::move(typed)};
}
inline Input move(float x, float y) {
  return {Input::Kind::move, {}, x, y};
}
inline Input click() {
  return {Input::Kind::click, {}};
}
inline Input double_click() {
  return {Input::Kind::double_click, {}};
}

// When input arrives: at one of the fill's 47 servicings (after frame 1 .. 47 is put in the table), or in the
// wait that ends turn t (t = 1, 2, ...), so that turn t + 1 is the first to see it.
struct Moment {
  int servicing;
};
inline Moment during_fill(int after_frame) {
  return {after_frame};
}
inline Moment after_turn(int turn) {
  return {Platform::image_count - 1 + turn};
}

struct Scheduled {
  Moment at;
  Input input;
};

// A platform with no window and no clock: it delivers scripted input at the servicings it is scheduled for,
// records every frame it is asked to show and every wait, and stops the run after a given number of turns.
class ScriptedPlatform final : public Platform {
 public:
  struct Ended {};       // the player ended the program
  struct ScriptOver {};  // the scripted turns have all run

  ScriptedPlatform(int turns, std::vector<Scheduled> script);

  [[nodiscard]] const Picture& Image(int index) const override;
  void show(const Picture& picture) override;
  void service_events(EventHandlers& handlers) override;
  void wait(std::uint64_t counts) override { waits.push_back(counts); }
  [[noreturn]] void end() override { throw Ended{}; }

  std::vector<int> shown;  // frame indexes in the order shown: the fill's frame 0, then one per turn
  std::vector<std::uint64_t> waits;  // counts asked for, one per turn
  int servicings = 0;
  bool ended_by_program = false;

 private:
  class FramePicture final : public Picture {
   public:
    explicit FramePicture(int frame) : frame(frame) {}
    int frame;
  };

  int last_servicing_;
  std::multimap<int, Input> script_;
  std::vector<FramePicture> pictures_;
};

// Runs Form_Activate against the platform until the player ends the program or the script runs out.
void run(Quillomat& form, ScriptedPlatform& platform);

}  // namespace quillomat::testing
