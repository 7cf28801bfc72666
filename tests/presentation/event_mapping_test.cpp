// The desktop's SDL events as the picture area's handler calls: the event mapping and the picture area's
// input together, fed with synthetic events.
#include "presentation/desktop/event_mapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "presentation/picture_area.h"
#include "presentation/picture_area_input.h"

namespace quillomat {
namespace {

// Builds SDL events by hand, passes them through EventMapping and PictureAreaInput, and compares
// the handler calls that come out. DesktopInput joins the two and stands in for the window:
// RecordingHandlers appends a Call whenever a handler runs, while repaint and close requests come
// back as the Request that deliver returns. A press can change what a later motion or release
// does, so a sequence has to go through one DesktopInput, and separate cases start with a new one.
struct Call {
  enum Kind { key, move, click, double_click } kind;
  char16_t code = 0;
  float x = 0;
  float y = 0;

  bool operator==(const Call&) const = default;
};

// GoogleTest prints a Call through this when a comparison fails. The code is shown as a number
// because C++20 deletes the operator that would write a char16_t to a char stream.
std::ostream& operator<<(std::ostream& out, const Call& call) {
  switch (call.kind) {
    case Call::key:
      return out << "KeyPress(" << static_cast<int>(call.code) << ")";
    case Call::move:
      return out << "MouseMove(" << call.x << ", " << call.y << ")";
    case Call::click:
      return out << "Click";
    case Call::double_click:
      return out << "DblClick";
  }
  return out;
}

class RecordingHandlers final : public EventHandlers {
 public:
  void Picture1_KeyPress(char16_t KeyAscii) override { calls.push_back({Call::key, KeyAscii}); }
  // The two integer arguments are dropped, so a Call holds only the position.
  void Picture1_MouseMove(std::int16_t, std::int16_t, float X, float Y) override {
    calls.push_back({Call::move, 0, X, Y});
  }
  void Picture1_Click() override { calls.push_back({Call::click}); }
  void Picture1_DblClick() override { calls.push_back({Call::double_click}); }

  std::vector<Call> calls;
};

// What an event asks of the window itself, beyond the handlers it calls.
enum class Request { none, repaint, close };

// The picture area of a desktop window, with the handlers it calls.
class DesktopInput final : private WindowRequests {
 public:
  // A close request wins over a repaint, since it leaves by exception before repainted_ is looked
  // at.
  Request deliver(const SDL_Event& event) {
    // Cleared for each event, so that an earlier repaint request is not reported again for this
    // one.
    repainted_ = false;
    try {
      mapping_.deliver(event, input_);
    } catch (const Closed&) {
      return Request::close;
    }
    return repainted_ ? Request::repaint : Request::none;
  }

  RecordingHandlers handlers;

 private:
  struct Closed {};
  void repaint() override { repainted_ = true; }
  // May not return, so it throws; the exception unwinds through the input and the mapping to
  // deliver, which turns it into Request::close.
  [[noreturn]] void close() override { throw Closed{}; }

  EventMapping mapping_;
  // handlers is declared above this member and so is already constructed when it is passed here.
  PictureAreaInput input_{handlers, *this};
  bool repainted_ = false;
};

SDL_Event text(const std::string& utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the array holds, so longer text is cut off and does not
  // overrun the event.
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

// `held` is a mask of buttons, such as SDL_BUTTON_LMASK, not a button number; 0 says that no
// button is down during the motion.
SDL_Event motion(int x, int y, Uint32 held = 0) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  event.motion.state = held;
  return event;
}

// Takes `which` before `clicks`, while press and release take `clicks` first. Both are Uint8, so
// swapped arguments would still compile.
SDL_Event button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT, Uint8 clicks = 1) {
  SDL_Event event{};
  event.type = type;
  event.button.button = which;
  event.button.x = x;
  event.button.y = y;
  event.button.clicks = clicks;
  return event;
}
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

// Runs the whole sequence through one DesktopInput. Each event must also ask nothing of the
// window, so exposure and close events do not belong in the list.
std::vector<Call> deliver_all(const std::vector<SDL_Event>& events) {
  DesktopInput desktop;
  for (const auto& event : events)
    EXPECT_EQ(desktop.deliver(event), Request::none);
  return desktop.handlers.calls;
}

Call key_press(char16_t code) {
  return {Call::key, code};
}
const Call click{Call::click};
const Call double_click{Call::double_click};

// The area's units computed apart from the program: in double precision, rounded once to single. Division
// correctly rounded in double and then to float gives the correctly rounded float quotient.
float expected_x(int x) {
  // Client x 2 is unit 0. The product is a whole number that a double holds exactly, so the
  // division is the first step that rounds: x = 509 gives 507 * 512 / 508 = 510.992.
  return static_cast<float>((x - 2) * 512.0 / 508.0);
}
float expected_y(int y) {
  // The divisor is 764 although the visible rows end at 383, so the lowest of them reaches only
  // 381 * 384 / 764 = 191.497, about half of the 384 units.
  return static_cast<float>((y - 2) * 384.0 / 764.0);
}

TEST(PointerUnits, ClientPixelsBecomeTheAreasUnitsInSinglePrecision) {
  struct Case {
    int x, y;
    Uint32 held;
    float approx_x, approx_y;
  };
  const Case cases[] = {
      {2, 2, 0, 0.0f, 0.0f},                              // inner top-left corner
      {509, 2, 0, 510.992f, 0.0f},                        // inner top-right
      {2, 383, 0, 0.0f, 191.497f},                        // lowest row the window shows
      {509, 383, 0, 510.992f, 191.497f},                  // bottom-right of the visible inner area
      {258, 67, 0, 258.016f, 32.670f},                    // somewhere inside
      {-40, -10, SDL_BUTTON_LMASK, -42.331f, -6.031f},    // dragged out above and to the left
      {1500, 900, SDL_BUTTON_RMASK, 1509.795f, 451.351f}  // dragged far out below and to the right
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("client (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    DesktopInput desktop;
    // A motion outside the area is delivered only while a button pressed on the area is held, so
    // the dragged cases need this press first. SDL numbers the left button 1 and the right button
    // 3.
    if (c.held != 0) desktop.deliver(press(100, 100, 1, c.held == SDL_BUTTON_LMASK ? 1 : 3));
    // Drops anything the press may have called, so that the count below is of the motion alone.
    desktop.handlers.calls.clear();
    desktop.deliver(motion(c.x, c.y, c.held));
    ASSERT_EQ(desktop.handlers.calls.size(), 1u);
    const auto& call = desktop.handlers.calls[0];
    // Exact equality on purpose: a result rounded at a different step could differ in the last
    // bit.
    EXPECT_EQ(call.x, expected_x(c.x));
    EXPECT_EQ(call.y, expected_y(c.y));
    // The written-out numbers check expected_x and expected_y as well, which could otherwise share
    // a mistake with the program.
    EXPECT_NEAR(call.x, c.approx_x, 0.001f);
    EXPECT_NEAR(call.y, c.approx_y, 0.001f);
  }
}

// Calls the conversions directly for each inner column and row the window shows, with no events
// between, and stops at the first value that differs.
TEST(PointerUnits, EveryVisiblePixelMatchesTheSinglePrecisionFormula) {
  for (int x = 2; x <= 509; ++x)
    ASSERT_EQ(picture_area::unit_x(x), expected_x(x)) << "x = " << x;
  for (int y = 2; y <= 383; ++y)
    ASSERT_EQ(picture_area::unit_y(y), expected_y(y)) << "y = " << y;
}

// Two things decide outside the inner area: where the button went down, and whether the motion
// itself still reports it held. A press on the border at (0, 0) counts, one at (700, 50) does not,
// and a motion with an empty mask ends the drag even if no release arrived.
TEST(PointerMotion, ReachesTheHandlerOverTheInnerAreaOrWhileAButtonPressedOnTheAreaIsHeld) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> before;
    SDL_Event moved;
    bool delivered;
  };
  const Case cases[] = {
      {"inner top-left", {}, motion(2, 2), true},
      {"inner bottom-right as the window shows it", {}, motion(509, 383), true},
      {"left border", {}, motion(0, 100), false},
      {"left border, inner ring", {}, motion(1, 100), false},
      {"top border", {}, motion(100, 1), false},
      {"right border, inner ring", {}, motion(510, 100), false},
      {"right border, outer ring", {}, motion(511, 100), false},
      {"outside, no button", {}, motion(600, 100), false},
      {"outside, button held from inside", {press(100, 100)}, motion(600, -30, SDL_BUTTON_LMASK), true},
      {"border, button held from the border", {press(0, 0)}, motion(1, 1, SDL_BUTTON_LMASK), true},
      {"outside after the button went up", {press(100, 100), release(100, 100)}, motion(600, 100), false},
      {"outside after the release went missing", {press(100, 100)}, motion(600, 100, 0), false},
      {"outside, button pressed outside the area",
       {press(700, 50)},
       motion(600, 100, SDL_BUTTON_LMASK),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DesktopInput desktop;
    for (const auto& event : c.before)
      desktop.deliver(event);
    // A press and release among the earlier events make a click, which must not be counted as the
    // motion's call.
    desktop.handlers.calls.clear();
    desktop.deliver(c.moved);
    EXPECT_EQ(desktop.handlers.calls.size(), c.delivered ? 1u : 0u);
  }
}

TEST(TypedText, EachCharacterIsOneCallWithItsSixteenBitCode) {
  struct Case {
    const char* what;
    std::string utf8;
    std::u16string codes;
  };
  const Case cases[] = {
      {"the command characters", "-+,/*. ", u"-+,/*. "},
      {"a letter", "a", u"a"},
      {"two-byte character", "\xC3\xA9", u"\u00E9"},
      {"three-byte character", "\xE2\x82\xAC", u"\u20AC"},
      {"beyond the basic plane: a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"mixed", "x\xC3\xA9+", u"x\u00E9+"},
      {"a stray continuation byte", "\x80+", u"\uFFFD+"},
      {"a cut-off sequence", "+\xE2\x82", u"+\uFFFD\uFFFD"},
      {"an overlong encoding of '/'", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Call> expected;
    // One call is expected per 16-bit unit, not per character. U+1F600 less 0x10000 is 0xF600,
    // whose upper and lower ten bits are 0x3D and 0x200, so it makes two calls, 0xD83D and 0xDE00.
    for (const char16_t code : c.codes)
      expected.push_back(key_press(code));
    EXPECT_EQ(deliver_all({text(c.utf8)}), expected);
  }
}

TEST(Keys, EscapeIsCode27AndOtherKeysTypeOnlyThroughText) {
  // Escape types no text, so its code has to come from the key going down; the key going up adds
  // nothing.
  EXPECT_EQ(deliver_all({key(SDL_KEYDOWN, SDLK_ESCAPE)}), std::vector<Call>{key_press(27)});
  EXPECT_EQ(deliver_all({key(SDL_KEYUP, SDLK_ESCAPE)}), std::vector<Call>{});
  // A key that types a character arrives as text too; the key event itself must not count it twice.
  EXPECT_EQ(deliver_all({key(SDL_KEYDOWN, SDLK_PLUS), text("+"), key(SDL_KEYUP, SDLK_PLUS)}),
            std::vector<Call>{key_press(u'+')});
}

// A click needs both its press and its release on the area, border included, but not at the same
// spot. SDL's click count tells the presses apart: with counts 1, 2, 3, 4 the odd ones lead to a
// click and the even ones to a double click, and the release after a double click adds no click of
// its own.
TEST(Clicks, APressAndReleaseOverTheAreaIsAClickAndTheSecondPressOfADoubleClickIsADoubleClick) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<Call> calls;
  };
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

TEST(WindowEvents, ExposureAsksForARepaintAndACloseRequestForTheEnd) {
  struct Case {
    const char* what;
    SDL_Event event;
    Request request;
  };
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  const Case cases[] = {
      {"exposed", window_event(SDL_WINDOWEVENT_EXPOSED), Request::repaint},
      {"close button", window_event(SDL_WINDOWEVENT_CLOSE), Request::close},
      {"quit", quit, Request::close},
      {"focus", window_event(SDL_WINDOWEVENT_FOCUS_GAINED), Request::none},
      {"moved", window_event(SDL_WINDOWEVENT_MOVED), Request::none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DesktopInput desktop;
    EXPECT_EQ(desktop.deliver(c.event), c.request);
    // Window events may not reach the handlers, whatever they ask of the window.
    EXPECT_TRUE(desktop.handlers.calls.empty());
  }
}

}  // namespace
}  // namespace quillomat
