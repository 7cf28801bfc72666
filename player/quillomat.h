#pragma once

#include <array>
#include <cstdint>

#include "player/event_handlers.h"
#include "player/picture.h"
#include "player/platform.h"
#include "player/player_state.h"

namespace quillomat {

// The window object: it holds the player state and the frame table, runs the playback loop from its
// activation handler, and takes the key and pointer events of its picture area. Everything it shows, waits
// for and services goes through the platform it is given.
class Quillomat final : private PlayerState, public EventHandlers {
 public:
  explicit Quillomat(Platform& platform) : platform_(platform) {}

  // Fills the frame table, assigns the start values and plays for ever; the run ends only in a handler.
  [[noreturn]] void Form_Activate();

  void Picture1_KeyPress(char16_t KeyAscii) override;
  void Picture1_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
  void Picture1_Click() override;
  void Picture1_DblClick() override;

  [[nodiscard]] const PlayerState& state() const { return *this; }

 private:
  static constexpr int frame_count = Platform::image_count;

  void fill_frames();
  void assign_start_values();
  void turn();
  void Delay();

  Platform& platform_;
  std::array<const Picture*, frame_count> frames{};
};

}  // namespace quillomat
