// The program's keys on weston with a German keyboard layout: the program takes each key as the character
// the compositor's keymap makes of it, whatever key that is on the keyboard.
#include "tests/e2e/program_on_weston.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <vector>

#include "tests/support/x_input.h"

namespace quillomat::test {
namespace {

constexpr int frame_count = 48;

class ProgramOnGermanWeston : public ProgramOnWeston {
 protected:
  [[nodiscard]] std::string keyboard_layout() const override { return "de"; }

  // The symbol the key that types `base` unshifted types at `level` (0 unshifted, 1 with Shift).
  KeySym symbol_at(KeySym base, int level) {
    Display& display = weston_->display();
    return XkbKeycodeToKeysym(&display, XKeysymToKeycode(&display, base), 0, level);
  }
};

// On a German keyboard '/' is Shift+7 and '+' has a key of its own (where a US keyboard has ']'): '/'
// pauses the start-up run and steps back, and steps back again; '+' runs forwards.
TEST_F(ProgramOnGermanWeston, SlashFromShiftSevenStepsBackAndPlusFromItsOwnKeyRunsForwards) {
  ASSERT_EQ(symbol_at(XK_7, 1), static_cast<KeySym>(XK_slash))
      << "the X server did not take the German layout";
  ASSERT_EQ(symbol_at(XK_plus, 0), static_cast<KeySym>(XK_plus))
      << "the X server did not take the German layout";
  start_program();
  const auto first = wait_for_window();
  ASSERT_FALSE(first.empty());
  ASSERT_NE(next_frame_other_than(first.front()), -1) << "the animation does not run";
  wait_until_activated();
  Display& display = weston_->display();

  // '/' stops the run and steps back; where the frame it rests on looks like another (the working cycle shows
  // some states twice), '/' again steps it on until the frame is known for sure.
  std::vector<int> paused;
  for (int typed = 0; typed < 4 && paused.size() != 1; ++typed) {
    type_key_with_shift(display, weston_->output_window(), XK_7);
    paused = picture_at_rest();
  }
  ASSERT_EQ(paused.size(), 1u) << "the picture did not come to rest on one frame after Shift+7 ('/')";
  EXPECT_TRUE(keeps_showing(paused.front())) << "the picture moved after Shift+7 ('/')";

  type_key_with_shift(display, weston_->output_window(), XK_7);
  const int back = (paused.front() + frame_count - 1) % frame_count;
  EXPECT_TRUE(comes_to_show(back, paused.front())) << "Shift+7 ('/') did not step one frame back";
  EXPECT_TRUE(keeps_showing(back)) << "the picture moved on from frame " << back << " after Shift+7 ('/')";

  type(XK_plus);
  const int later = next_frame_other_than(back);
  ASSERT_NE(later, -1) << "'+' did not start the run";
  EXPECT_TRUE(comes_to_show((later + 1) % frame_count, later)) << "the run after '+' goes not forwards";

  type(XK_Escape);
  expect_ends_with_success();
}

}  // namespace
}  // namespace quillomat::test
