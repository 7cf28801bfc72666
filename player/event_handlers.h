#pragma once

#include <cstdint>

namespace quillomat {

// The handlers the window calls while it services its pending events. They only write player state and
// return.
class EventHandlers {
 public:
  // A key that produces a character was typed; Escape arrives as 27.
  virtual void Picture1_KeyPress(char16_t KeyAscii) = 0;
  // The pointer moved; X and Y are in the picture area's units (512 across, 384 down its inner area).
  virtual void Picture1_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) = 0;
  // A button was pressed and released over the picture area.
  virtual void Picture1_Click() = 0;
  // The second press of a double click over the picture area.
  virtual void Picture1_DblClick() = 0;

 protected:
  ~EventHandlers() = default;
};

}  // namespace quillomat
