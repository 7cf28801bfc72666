// The desktop's SDL events as the window's input in the program's terms, fed with synthetic events.
#include "presentation/desktop/event_mapping.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quillomat {
namespace {

// One call on the window's input with its argument. The code is set for typed and the motion for
// moved; other kinds leave both at their defaults.
struct Call {
  enum Kind { typed, moved, clicked, double_clicked, close_requested, repaint_requested } kind;
  char16_t code = 0;
  PointerMotion motion{};

  // Can compare every field whatever the kind, because unused fields hold the same defaults on
  // both sides.
  bool operator==(const Call& other) const {
    return kind == other.kind && code == other.code && motion.x == other.motion.x &&
           motion.y == other.motion.y && motion.captured == other.motion.captured;
  }
};

// The code is printed as a number, so that Escape reads as typed(27) and half of a surrogate pair
// can be read too.
std::ostream& operator<<(std::ostream& out, const Call& call) {
  switch (call.kind) {
    case Call::typed:
      return out << "typed(" << static_cast<int>(call.code) << ")";
    case Call::moved:
      return out << "pointer_moved(" << call.motion.x << ", " << call.motion.y
                 << (call.motion.captured ? ", captured)" : ")");
    case Call::clicked:
      return out << "clicked";
    case Call::double_clicked:
      return out << "double_clicked";
    case Call::close_requested:
      return out << "close_requested";
    case Call::repaint_requested:
      return out << "repaint_requested";
  }
  // Reached only if the kind holds none of the listed values; each listed one returns above.
  return out;
}

// Records every call in order of arrival, so one call too many fails a case just as a missing one
// does.
class RecordingInput final : public WindowInput {
 public:
  void typed(char16_t code) override { calls.push_back({Call::typed, code}); }
  void pointer_moved(const PointerMotion& motion) override { calls.push_back({Call::moved, 0, motion}); }
  void clicked() override { calls.push_back({Call::clicked}); }
  void double_clicked() override { calls.push_back({Call::double_clicked}); }
  void close_requested() override { calls.push_back({Call::close_requested}); }
  void repaint_requested() override { calls.push_back({Call::repaint_requested}); }

  std::vector<Call> calls;
};

// An SDL text event holding the given UTF-8. The copy adds no terminator and stops one byte short
// of the array, so the zeroed event always leaves a null at the end; longer text would be cut.
SDL_Event text(const std::string& utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  utf8.copy(event.text.text, sizeof event.text.text - 1);
  return event;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}

// The held argument is SDL's mask of the buttons down during the motion. It is separate from any
// press sent earlier, which lets a case show a button that went up without a release event.
SDL_Event motion(int x, int y, Uint32 held = 0) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  event.motion.state = held;
  return event;
}

SDL_Event button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT, Uint8 clicks = 1) {
  SDL_Event event{};
  event.type = type;
  event.button.button = which;
  event.button.x = x;
  event.button.y = y;
  event.button.clicks = clicks;
  return event;
}
// Takes the click count before the button, the reverse of the helper it calls, because the cases
// vary the count more often.
SDL_Event press(int x, int y, Uint8 clicks = 1, Uint8 which = SDL_BUTTON_LEFT) {
  return button(SDL_MOUSEBUTTONDOWN, x, y, which, clicks);
}
SDL_Event release(int x, int y, Uint8 clicks = 1, Uint8 which = SDL_BUTTON_LEFT) {
  return button(SDL_MOUSEBUTTONUP, x, y, which, clicks);
}

SDL_Event window_event(SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = id;
  return event;
}

// Runs all events through one mapping, since a press must be remembered for the motions and the
// release that follow it. Each call starts with a new mapping, with no button held.
std::vector<Call> deliver_all(const std::vector<SDL_Event>& events) {
  EventMapping mapping;
  RecordingInput input;
  for (const auto& event : events)
    mapping.deliver(event, input);
  return input.calls;
}

Call typed(char16_t code) {
  return {Call::typed, code};
}
Call moved(int x, int y, bool captured) {
  return {Call::moved, 0, {x, y, captured}};
}
const Call click{Call::clicked};
const Call double_click{Call::double_clicked};

TEST(EventMapping, KeysTypeThroughTheirTextAndEscapeAsCode27) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<Call> calls;
  };
  const Case cases[] = {
      {"Escape pressed", {key(SDL_KEYDOWN, SDLK_ESCAPE)}, {typed(27)}},
      {"Escape released", {key(SDL_KEYUP, SDLK_ESCAPE)}, {}},
      // A key that types a character arrives as text too; the key event itself must not count it twice.
      {"a key that types",
       {key(SDL_KEYDOWN, SDLK_PLUS), text("+"), key(SDL_KEYUP, SDLK_PLUS)},
       {typed(u'+')}},
      {"text: each 16-bit code in order",
       {text("x\xC3\xA9\xF0\x9F\x98\x80")},
       {typed(u'x'), typed(u'\u00E9'), typed(u'\xD83D'), typed(u'\xDE00')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(deliver_all(c.events), c.calls);
  }
}

// Where the pointer is goes as it is; whether a button pressed on the picture area holds it there is the
// mapping's to tell.
TEST(EventMapping, PointerMotionIsCapturedWhileAButtonPressedOnTheAreaIsHeld) {
  // The events in before set up the button state, and only the call made for the final motion is
  // compared.
  struct Case {
    const char* what;
    std::vector<SDL_Event> before;
    SDL_Event moved;
    Call call;
  };
  // Positions come through unchanged, even negative ones or those past the edge; only the captured
  // flag varies. It takes both a press that began on the area, border included, and a button still
  // down in the motion's own mask. After a press at (100, 100), a motion with mask 0 is not
  // captured although no release came. After a press at (700, 50), the left button is down in the
  // mask, but it was never held by the area.
  const Case cases[] = {
      {"no button", {}, motion(258, 67), moved(258, 67, false)},
      {"outside, button held from inside",
       {press(100, 100)},
       motion(600, -30, SDL_BUTTON_LMASK),
       moved(600, -30, true)},
      {"border, button held from the border",
       {press(0, 0)},
       motion(1, 1, SDL_BUTTON_LMASK),
       moved(1, 1, true)},
      {"outside after the button went up",
       {press(100, 100), release(100, 100)},
       motion(600, 100),
       moved(600, 100, false)},
      {"outside after the release went missing",
       {press(100, 100)},
       motion(600, 100, 0),
       moved(600, 100, false)},
      {"outside, button pressed outside the area",
       {press(700, 50)},
       motion(600, 100, SDL_BUTTON_LMASK),
       moved(600, 100, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SDL_Event> events = c.before;
    events.push_back(c.moved);
    const std::vector<Call> calls = deliver_all(events);
    // Stops the test before back() is called on an empty list, which would be undefined.
    ASSERT_FALSE(calls.empty());
    // Looks at the last call only, because the earlier events may make calls of their own, such as
    // the click from a press and release.
    EXPECT_EQ(calls.back(), c.call);
  }
}

TEST(EventMapping, APressAndReleaseOverTheAreaIsAClickAndTheSecondPressOfADoubleClickIsADoubleClick) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<Call> calls;
  };
  // The corners (0, 0) and (511, 383) both belong to the area, border included, and a click may
  // end far from where it began. Any button clicks, not just the left. The counts carried by the
  // presses decide the kind: 1, 2, 3, 4 give click, double click, click, double click, and the
  // release after a double click adds nothing.
  const Case cases[] = {
      {"click inside", {press(100, 100), release(100, 100)}, {click}},
      {"click on the border", {press(0, 0), release(511, 383)}, {click}},
      {"released outside", {press(100, 100), release(600, 100)}, {}},
      {"dragged out and back in", {press(100, 100), release(200, 300)}, {click}},
      {"release without a press", {release(100, 100)}, {}},
      {"right button",
       {press(100, 100, 1, SDL_BUTTON_RIGHT), release(100, 100, 1, SDL_BUTTON_RIGHT)},
       {click}},
      {"double click",
       {press(100, 100, 1), release(100, 100, 1), press(100, 100, 2), release(100, 100, 2)},
       {click, double_click}},
      {"triple click: the third press starts over",
       {press(9, 9, 1), release(9, 9, 1), press(9, 9, 2), release(9, 9, 2), press(9, 9, 3), release(9, 9, 3)},
       {click, double_click, click}},
      {"quadruple click: two double clicks",
       {press(9, 9, 1), release(9, 9, 1), press(9, 9, 2), release(9, 9, 2), press(9, 9, 3), release(9, 9, 3),
        press(9, 9, 4), release(9, 9, 4)},
       {click, double_click, click, double_click}},
      {"press outside the window", {press(-5, 100), release(100, 100)}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(deliver_all(c.events), c.calls);
  }
}

TEST(EventMapping, ExposureAsksForARepaintAndACloseRequestForTheEnd) {
  struct Case {
    const char* what;
    SDL_Event event;
    std::vector<Call> calls;
  };
  // Built by hand because a quit is an event type of its own, not a window event.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // The close button and SDL's quit lead to the same request. Window events that the program has
  // no use for, such as focus and moves, must make no call at all.
  const Case cases[] = {
      {"exposed", window_event(SDL_WINDOWEVENT_EXPOSED), {{Call::repaint_requested}}},
      {"close button", window_event(SDL_WINDOWEVENT_CLOSE), {{Call::close_requested}}},
      {"quit", quit, {{Call::close_requested}}},
      {"focus", window_event(SDL_WINDOWEVENT_FOCUS_GAINED), {}},
      {"moved", window_event(SDL_WINDOWEVENT_MOVED), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(deliver_all({c.event}), c.calls);
  }
}

}  // namespace
}  // namespace quillomat
