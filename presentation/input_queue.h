#pragma once

#include <vector>

#include "presentation/window_input.h"

namespace quillomat {

// Input that arrives while the program is busy elsewhere, kept in order until it services its events: the
// window's input as it was handed over, handed on as it was.
class InputQueue final : public WindowInput {
 public:
  void typed(char16_t code) override { arrived_.push_back({Kind::typed, code, {}}); }
  void pointer_moved(const PointerMotion& motion) override { arrived_.push_back({Kind::motion, 0, motion}); }
  void clicked() override { arrived_.push_back({Kind::click, 0, {}}); }
  void double_clicked() override { arrived_.push_back({Kind::double_click, 0, {}}); }
  void close_requested() override { arrived_.push_back({Kind::close, 0, {}}); }
  void repaint_requested() override { arrived_.push_back({Kind::repaint, 0, {}}); }

  // Hands everything that arrived to `input`, in order, and forgets it. A handler may end the run, which
  // leaves the rest undelivered along with the window.
  void deliver_to(WindowInput& input);

 private:
  enum class Kind { typed, motion, click, double_click, close, repaint };
  struct Arrival {
    Kind kind;
    char16_t code;
    PointerMotion motion;
  };
  std::vector<Arrival> arrived_;
  std::vector<Arrival> delivering_;
};

}  // namespace quillomat
