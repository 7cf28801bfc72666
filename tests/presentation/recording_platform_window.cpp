// The test's platform window (recording_platform_window.h): records, keeps the screen, hands over input.
#include "tests/presentation/recording_platform_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>

#include "presentation/picture_area.h"

namespace quillomat {

// Three bytes a pixel, which no platform's window shows: nothing in the program's window may take the
// desktop's four for granted.
const PixelLayout PlatformWindow::expected_layout = PixelLayout::rgb;

namespace test {
namespace {

// Points into the Parts of the living PlatformWindow, which owns the record. The constructor sets
// it and the destructor clears it, so tests reach the record without holding the window.
RecordedWindow* alive = nullptr;

constexpr Rect whole_client{0, 0, picture_area::client_width, picture_area::client_height};

// The part's own corner is also the target corner, so pixels land on the screen where they lay in
// the client. The copy clips parts that reach beyond the edges.
void send(const OwnedRaster& from, OwnedRaster& to, const Rect& part) {
  copy(from, part, to, part.x, part.y);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, WindowCall::Kind kind) {
  switch (kind) {
    case WindowCall::show:
      return out << "show";
    case WindowCall::show_first_picture:
      return out << "show_first_picture";
    case WindowCall::update:
      return out << "update";
    case WindowCall::take_input_from_now_on:
      return out << "take_input_from_now_on";
    case WindowCall::deliver_input:
      return out << "deliver_input";
  }
  return out;
}

// The screen is initialised from the client, which gives both the same size and layout, as the
// copy between them requires. This relies on the client being declared first in the class.
RecordedWindow::RecordedWindow()
    : client(picture_area::client_width, picture_area::client_height, PlatformWindow::expected_layout),
      screen(client) {}

RecordedWindow& RecordedWindow::current() {
  if (alive == nullptr) throw std::logic_error("no platform window is alive");
  return *alive;
}

// Drops the parts, so a test can compare the bare order of calls.
std::vector<WindowCall::Kind> RecordedWindow::kinds() const {
  std::vector<WindowCall::Kind> kinds;
  for (const auto& call : calls)
    kinds.push_back(call.kind);
  return kinds;
}

}  // namespace test

struct PlatformWindow::Parts {
  test::RecordedWindow recorded;
};

PlatformWindow::PlatformWindow(std::string_view) : parts_(std::make_unique<Parts>()) {
  // ADD_FAILURE marks the test failed but does not stop construction, so the pointer then moves to
  // the newer window.
  if (test::alive != nullptr) ADD_FAILURE() << "a second platform window while one is alive";
  test::alive = &parts_->recorded;
}

PlatformWindow::~PlatformWindow() {
  test::alive = nullptr;
}

Raster PlatformWindow::client() {
  return parts_->recorded.client;
}

// A refresh short enough to keep the tests' waits short.
std::chrono::nanoseconds PlatformWindow::refresh_period() const {
  return std::chrono::milliseconds(1);
}

void PlatformWindow::show() {
  parts_->recorded.calls.push_back({test::WindowCall::show, {}});
}

void PlatformWindow::show_first_picture() {
  auto& recorded = parts_->recorded;
  recorded.calls.push_back({test::WindowCall::show_first_picture, {}});
  // A repeated call replaces the picture kept by the earlier one.
  recorded.first_picture.emplace(recorded.client);
  test::send(recorded.client, recorded.screen, test::whole_client);
}

void PlatformWindow::update() {
  // Passes through the other overload, so this is recorded as one update whose single part is the
  // whole client.
  update(std::span(&test::whole_client, 1));
}

void PlatformWindow::update(std::span<const Rect> parts) {
  auto& recorded = parts_->recorded;
  // The rectangles are copied into the record because a span does not own them. An empty span is
  // still recorded as a call, but leaves the screen as it was.
  recorded.calls.push_back({test::WindowCall::update, {parts.begin(), parts.end()}});
  for (const Rect& part : parts)
    test::send(recorded.client, recorded.screen, part);
}

void PlatformWindow::take_input_from_now_on() {
  parts_->recorded.calls.push_back({test::WindowCall::take_input_from_now_on, {}});
}

// Taken out before it is handed over: a close request ends the run in the middle.
void PlatformWindow::deliver_input(WindowInput& input) {
  auto& recorded = parts_->recorded;
  recorded.calls.push_back({test::WindowCall::deliver_input, {}});
  // The exchange empties the list before the first handler runs. If a handler throws, the
  // remaining entries are dropped and not repeated; entries added meanwhile wait for the next
  // call.
  for (const auto& handed : std::exchange(recorded.input, {})) {
    switch (handed.kind) {
      case test::HandedInput::key:
        input.typed(handed.code);
        break;
      case test::HandedInput::close_request:
        input.close_requested();
        break;
      case test::HandedInput::repaint_request:
        input.repaint_requested();
        break;
    }
  }
}

}  // namespace quillomat
