// The window's input as the picture area's handler calls and the window's own requests, fed with plain
// values as any platform's window hands them over.
#include "presentation/picture_area_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/presentation/area_units.h"

namespace quillomat {
namespace {

// One recorded call, compared as a whole. Fields that a kind doesn't use keep their zero defaults,
// so {Call::click} equals any other recorded click, while a key differs by its code and a move by
// its exact floats.
struct Call {
  enum Kind { key, move, click, double_click, repaint, close } kind;
  char16_t code = 0;
  float x = 0;
  float y = 0;

  bool operator==(const Call&) const = default;
};

// Lets a failed comparison of calls print readable text. The code goes out as a number because
// Escape, 27, has no visible character: it reads KeyPress(27).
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
    case Call::repaint:
      return out << "the window's repaint";
    case Call::close:
      return out << "the window's close";
  }
  // Each enumerator returns above; this covers a kind outside the enumeration, so that control
  // can't run off the end.
  return out;
}

// The handlers and the window the area's input calls, recording each call in order.
class Recorder final : public EventHandlers, private WindowRequests {
 public:
  // Thrown by close() in place of ending the program, so that a test can catch it and go on to
  // look at the calls.
  struct Closed {};

  void Picture1_KeyPress(char16_t KeyAscii) override { calls.push_back({Call::key, KeyAscii}); }
  // The two integer arguments are dropped, so no test here depends on them.
  void Picture1_MouseMove(std::int16_t, std::int16_t, float X, float Y) override {
    calls.push_back({Call::move, 0, X, Y});
  }
  void Picture1_Click() override { calls.push_back({Call::click}); }
  void Picture1_DblClick() override { calls.push_back({Call::double_click}); }

  // The recorder stands on both sides of the input, as its handlers and as its window. That puts
  // handler calls and window requests in one list, in the order they came. The private base
  // converts here because this is inside the class.
  PictureAreaInput input{*this, *this};
  std::vector<Call> calls;

 private:
  void repaint() override { calls.push_back({Call::repaint}); }
  // Must leave by an exception, since returning from a [[noreturn]] function is undefined. The
  // call is recorded first, or the throw would lose it.
  [[noreturn]] void close() override {
    calls.push_back({Call::close});
    throw Closed{};
  }
};

TEST(PictureAreaInput, PointerMotionBecomesTheAreasUnitsInSinglePrecision) {
  struct Case {
    int x, y;
    bool captured;
    float approx_x, approx_y;
  };
  // The approximate values count from the inner corner at (2, 2), about 1.00787 units a pixel
  // across and 0.50262 down. Client (258, 67) is 256 and 65 pixels in, giving 258.016 and 32.670.
  const Case cases[] = {
      {2, 2, false, 0.0f, 0.0f},              // inner top-left corner
      {509, 2, false, 510.992f, 0.0f},        // inner top-right
      {2, 383, false, 0.0f, 191.497f},        // lowest row the window shows
      {509, 383, false, 510.992f, 191.497f},  // bottom-right of the visible inner area
      {258, 67, false, 258.016f, 32.670f},    // somewhere inside
      {-40, -10, true, -42.331f, -6.031f},    // dragged out above and to the left
      {1500, 900, true, 1509.795f, 451.351f}  // dragged far out below and to the right
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("client (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    Recorder recorder;
    recorder.input.pointer_moved({c.x, c.y, c.captured});
    // Stops the test unless there is exactly one call, so that the index below can't reach into an
    // empty list.
    ASSERT_EQ(recorder.calls.size(), 1u);
    const auto& call = recorder.calls[0];
    EXPECT_EQ(call.kind, Call::move);
    // Exact equality pins the single-precision rounding to the shared formula; the written-out
    // numbers below would still catch a mistake in that formula.
    EXPECT_EQ(call.x, test::expected_unit_x(c.x));
    EXPECT_EQ(call.y, test::expected_unit_y(c.y));
    EXPECT_NEAR(call.x, c.approx_x, 0.001f);
    EXPECT_NEAR(call.y, c.approx_y, 0.001f);
  }
}

TEST(PictureAreaInput, PointerMotionReachesTheHandlerOverTheInnerAreaOrWhileCaptured) {
  struct Case {
    const char* what;
    PointerMotion motion;
    bool delivered;
  };
  // Columns 2 to 509 count as inside: 1 and 510 are the nearest ones refused. With capture the
  // position no longer matters, so (1, 1) is delivered.
  const Case cases[] = {
      {"inner top-left", {2, 2}, true},
      {"inner bottom-right as the window shows it", {509, 383}, true},
      {"left border", {0, 100}, false},
      {"left border, inner ring", {1, 100}, false},
      {"top border", {100, 1}, false},
      {"right border, inner ring", {510, 100}, false},
      {"right border, outer ring", {511, 100}, false},
      {"outside, no button", {600, 100}, false},
      {"outside, held by a button pressed on the area", {600, -30, true}, true},
      {"border, held by a button pressed on the area", {1, 1, true}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder recorder;
    recorder.input.pointer_moved(c.motion);
    EXPECT_EQ(recorder.calls.size(), c.delivered ? 1u : 0u);
  }
}

TEST(PictureAreaInput, KeysAndClicksReachTheirHandlerAndRequestsTheWindow) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, as the lambdas capture nothing.
    void (*give)(WindowInput&);
    Call call;
  };
  const Case cases[] = {
      {"a character", [](WindowInput& input) { input.typed(u'+'); }, {Call::key, u'+'}},
      {"Escape", [](WindowInput& input) { input.typed(27); }, {Call::key, 27}},
      {"a click", [](WindowInput& input) { input.clicked(); }, {Call::click}},
      {"a double click", [](WindowInput& input) { input.double_clicked(); }, {Call::double_click}},
      {"a repaint request", [](WindowInput& input) { input.repaint_requested(); }, {Call::repaint}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder recorder;
    c.give(recorder.input);
    // Comparing the whole list also fails on an extra call, such as a click reported along with a
    // double click.
    EXPECT_EQ(recorder.calls, std::vector<Call>{c.call});
  }
}

TEST(PictureAreaInput, ACloseRequestClosesTheWindowAndReturnsNoFurther) {
  Recorder recorder;
  // The exception has to pass through close_requested() unswallowed to be seen here.
  EXPECT_THROW(recorder.input.close_requested(), Recorder::Closed);
  EXPECT_EQ(recorder.calls, std::vector<Call>{{Call::close}});
}

}  // namespace
}  // namespace quillomat
