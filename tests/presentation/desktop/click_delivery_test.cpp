// Presses and releases in plain values as the picture area's clicks and double clicks.
#include "presentation/desktop/click_delivery.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace quillomat {
namespace {

enum class Call { click, double_click };

// Lets a failed comparison print the calls by name. It stands in the same namespace as Call, where
// the test library's lookup finds it.
std::ostream& operator<<(std::ostream& out, Call call) {
  return out << (call == Call::click ? "Click" : "DblClick");
}

// Records the two calls a press or release may lead to, in order. The other handlers report a
// failure but let the run go on, so the case's own comparison is still made.
class RecordingInput final : public WindowInput {
 public:
  void typed(char16_t) override { ADD_FAILURE() << "a key reached the clicks' input"; }
  void pointer_moved(const PointerMotion&) override { ADD_FAILURE() << "a motion reached the clicks' input"; }
  void clicked() override { calls.push_back(Call::click); }
  void double_clicked() override { calls.push_back(Call::double_click); }
  void close_requested() override { ADD_FAILURE() << "a close request reached the clicks' input"; }
  void repaint_requested() override { ADD_FAILURE() << "a repaint request reached the clicks' input"; }

  std::vector<Call> calls;
};

constexpr int left = 1;
constexpr int right = 3;

// One call to make on the delivery. The kind decides which of the other fields are read, and the
// rest keep their defaults.
struct Step {
  enum Kind { press, release, released_elsewhere, leave } kind;
  int button = left;
  int x = 0;
  int y = 0;
  int clicks = 1;
  // One bit per button, bit (button - 1): left is 1u << 0 and right is 1u << 2.
  std::uint32_t buttons = 0;
};

// The click count is given by hand, so these cases depend on neither a clock nor the rule for
// counting.
Step press(int x, int y, int clicks = 1, int button = left) {
  return {Step::press, button, x, y, clicks};
}
Step release(int x, int y, int button = left) {
  return {Step::release, button, x, y};
}
// The mask names the buttons that went up, not those still down.
Step released_elsewhere(std::uint32_t buttons) {
  return {Step::released_elsewhere, 0, 0, 0, 0, buttons};
}
const Step leave{Step::leave};

// The calls made over all the steps, and whether a button is still held after the last one.
struct Outcome {
  std::vector<Call> calls;
  bool captured;
};

// Plays the steps on one delivery, which has to remember between them which buttons went down on
// the area. The held state is read once, at the end, so a case that is about holding stops while
// the button is still down.
Outcome run(const std::vector<Step>& steps) {
  ClickDelivery delivery;
  RecordingInput input;
  for (const auto& step : steps) {
    switch (step.kind) {
      case Step::press:
        delivery.press(step.button, step.x, step.y, step.clicks, input);
        break;
      case Step::release:
        delivery.release(step.button, step.x, step.y, input);
        break;
      case Step::released_elsewhere:
        delivery.buttons_released_elsewhere(step.buttons);
        break;
      case Step::leave:
        delivery.leave();
        break;
    }
  }
  return {input.calls, delivery.captured()};
}

const Call click = Call::click;
const Call double_click = Call::double_click;

TEST(ClickDelivery, ClicksAndDoubleClicksOverThePictureArea) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<Call> calls;
    bool captured;
  };
  // An even count makes a double click on the press itself, and an odd one waits for its release:
  // counts 1, 2, 3 give click, double click, click. The area ends before x = 512, so a press there
  // holds nothing. Both the press and the release must fall inside for a click. Buttons are held
  // separately: with left and right down, releasing right clicks once and leaves the pointer
  // captured by left. Button 40 would need bit 39, which a 32-bit mask lacks, so it neither clicks
  // nor captures.
  const Case cases[] = {
      {"a click", {press(100, 100), release(100, 100)}, {click}, false},
      {"a double click: delivered on its press, and its release is no click",
       {press(100, 100, 1), release(100, 100), press(100, 100, 2), release(100, 100)},
       {click, double_click},
       false},
      {"a third press starts over",
       {press(9, 9, 1), release(9, 9), press(9, 9, 2), release(9, 9), press(9, 9, 3), release(9, 9)},
       {click, double_click, click},
       false},
      {"a fourth press is a double click again",
       {press(9, 9, 3), release(9, 9), press(9, 9, 4), release(9, 9)},
       {click, double_click},
       false},
      {"pressed inside, released outside", {press(100, 100), release(600, 100)}, {}, false},
      {"pressed outside, released inside", {press(100, 500), release(100, 100)}, {}, false},
      {"a second press outside the area is no double click",
       {press(100, 100, 1), release(100, 100), press(-3, 100, 2), release(100, 100)},
       {click},
       false},
      {"held after a press inside", {press(100, 100)}, {}, true},
      {"not held after a press outside", {press(512, 100)}, {}, false},
      {"held while the double click's button is down", {press(9, 9, 2)}, {double_click}, true},
      {"another button's release ends nothing",
       {press(100, 100, 1, left), press(100, 100, 1, right), release(100, 100, right)},
       {click},
       true},
      {"a release without a press", {release(100, 100)}, {}, false},
      {"leave clears the held button, and its release is no click",
       {press(100, 100), leave, release(100, 100)},
       {},
       false},
      {"leave clears every held button",
       {press(100, 100, 1, left), press(100, 100, 1, right), leave},
       {},
       false},
      {"a release seen elsewhere clears that button only",
       {press(100, 100, 1, left), press(100, 100, 1, right), released_elsewhere(1u << (left - 1))},
       {},
       true},
      {"and that button's release is then no click",
       {press(100, 100, 1, left), released_elsewhere(1u << (left - 1)), release(100, 100)},
       {},
       false},
      {"a button beyond the mask holds nothing", {press(100, 100, 1, 40), release(100, 100, 40)}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = run(c.steps);
    EXPECT_EQ(outcome.calls, c.calls);
    // Checked apart from the calls, because cases with the same calls can differ here: a press
    // inside and a press outside both deliver nothing, but only the first captures.
    EXPECT_EQ(outcome.captured, c.captured);
  }
}

}  // namespace
}  // namespace quillomat
