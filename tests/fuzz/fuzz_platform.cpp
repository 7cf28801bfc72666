#include "fuzz_platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "player/delay.h"
#include "player/sequences.h"
#include "presentation/picture_area.h"

namespace quillomat::fuzzing {
namespace {

constexpr int fill_servicings = Platform::image_count - 1;

// Turns run after the input is spent: more than the longest sequence, so a bad position shows up.
constexpr int idle_turns_after_input = 2 * Platform::image_count;

// How far from the window a pointer can be reported, in pixels: the X protocol's coordinates are 16-bit, so
// a pointer held down and dragged across the whole screen lies within this of the window's corner.
constexpr int farthest_pixel = 65535;

constexpr std::int64_t longest_refresh_ns = 1'000'000'000;

void broken(const char* invariant, const PlayerState& s) {
  std::fprintf(
      stderr,
      "broken: %s (k=%.9g l=%d m=%d mm=%d n=%d v1=%d v2=%d v3=%d vv=%d nm=%d n1=%d mm1=%d m1=%d yyy=%.9g)\n",
      invariant, static_cast<double>(s.k), s.l, s.m, s.mm, s.n, s.v1, s.v2, s.v3, s.vv, s.nm, s.n1, s.mm1,
      s.m1, static_cast<double>(s.yyy));
  std::abort();
}

void expect(bool holds, const char* invariant, const PlayerState& s) {
  if (!holds) broken(invariant, s);
}

// Characters the player acts on, and a few near them.
constexpr char16_t command_characters[] = {u'-', u'+', u',', u'/', u'*', u'.', u' ', 27, u'=', u'0', u'a', 0};

}  // namespace

FuzzPlatform::FuzzPlatform(const std::uint8_t* data, std::size_t size)
    : input_(data, size), refresh_(input_.in_range(0, longest_refresh_ns)) {
  for (int i = 0; i < image_count; ++i)
    pictures_.emplace_back(i);
}

const Picture& FuzzPlatform::Image(int index) const {
  if (index < 1 || index > image_count) {
    std::fprintf(stderr, "broken: asked for image holder %d\n", index);
    std::abort();
  }
  return pictures_[static_cast<std::size_t>(index - 1)];
}

void FuzzPlatform::show(const Picture& picture) {
  const PlayerState& s = form_->state();
  // Compared by address before anything is read through it: a reference from past the frame table is garbage.
  const auto* address = static_cast<const void*>(&picture);
  const std::less_equal<const void*> not_after;
  const std::less<const void*> before;
  const bool one_of_ours =
      not_after(pictures_.data(), address) && before(address, pictures_.data() + pictures_.size());
  expect(one_of_ours, "the picture shown is one of the 48 frames", s);
  const auto* frame = static_cast<const FramePicture*>(&picture);
  if (servicings_ < fill_servicings) {
    expect(servicings_ == 0 && frame->frame == 0, "frame 0 is the one picture shown while the table fills",
           s);
    return;
  }
  playing_ = true;
  expect(frame->frame == s.v3 + s.l, "the frame shown is the sequence's first frame plus the position", s);
  check_record();
  check_position_after_turn();
}

// Every turn but a paused one moves the position, and after a move it lies within the sequence. The first
// turn always moves: the start values set the run command.
void FuzzPlatform::check_position_after_turn() const {
  const PlayerState& s = form_->state();
  const bool moved = turns_ == 0 || before_turn_.n != command::pause || before_turn_.m == 1;
  if (moved) expect(s.l >= 0 && s.l < s.v2, "after a move the position lies in 0 .. v2 - 1", s);
}

void FuzzPlatform::check_record() const {
  const PlayerState& s = form_->state();
  expect(!(s.m == 1 && s.mm == 1), "m and mm are never both 1", s);
  expect((s.m == 0 || s.m == 1) && (s.mm == 0 || s.mm == 1), "the run flags are 0 or 1", s);
  expect(s.nm == 0 || s.nm == 1, "scrub mode is 0 or 1", s);
  expect(s.vv >= 0 && s.vv <= 2, "the sequence selector is 0, 1 or 2", s);
  if (!playing_) return;
  bool sequence_in_table = false;
  for (const Sequence& row : sequences)
    sequence_in_table = sequence_in_table || (s.v1 == row.v1 && s.v2 == row.v2 && s.v3 == row.v3);
  expect(sequence_in_table, "the sequence played is a whole row of the sequence table", s);
}

void FuzzPlatform::service_events(EventHandlers& handlers) {
  ++servicings_;
  if (input_.remaining() == 0) {
    if (servicings_ > fill_servicings && ++idle_turns_ > idle_turns_after_input) throw RunOver{};
  } else {
    const auto inputs = input_.in_range(0, 4);
    for (std::int64_t i = 0; i < inputs; ++i) {
      deliver_one_input(handlers);
      check_record();
    }
  }
  before_turn_ = form_->state();
}

void FuzzPlatform::deliver_one_input(EventHandlers& handlers) {
  switch (input_.in_range(0, 5)) {
    case 0:
      handlers.Picture1_KeyPress(command_characters[input_.in_range(0, std::size(command_characters) - 1)]);
      break;
    case 1:
      handlers.Picture1_KeyPress(input_.take<char16_t>());
      break;
    case 2: {  // anywhere a held-down pointer can be dragged to
      const auto x = static_cast<int>(input_.in_range(-farthest_pixel, farthest_pixel));
      const auto y = static_cast<int>(input_.in_range(-farthest_pixel, farthest_pixel));
      const auto buttons = input_.take<std::int16_t>();
      const auto modifiers = input_.take<std::int16_t>();
      handlers.Picture1_MouseMove(buttons, modifiers, picture_area::unit_x(x), picture_area::unit_y(y));
      break;
    }
    case 3: {  // over the visible picture
      const auto x = static_cast<int>(input_.in_range(0, picture_area::client_width - 1));
      const auto y = static_cast<int>(input_.in_range(0, picture_area::client_height - 1));
      handlers.Picture1_MouseMove(0, 0, picture_area::unit_x(x), picture_area::unit_y(y));
      break;
    }
    case 4:
      handlers.Picture1_Click();
      break;
    case 5:  // the first press of a double click is a click
      handlers.Picture1_Click();
      handlers.Picture1_DblClick();
      break;
  }
}

// The wait asked for is the whole part of k plus one counts (none for a negative k), and the turn it makes
// is finite: never shorter than a refresh, never longer than the bound or a refresh, in proportion below it.
void FuzzPlatform::wait(std::uint64_t counts) {
  const PlayerState& s = form_->state();
  ++turns_;
  const double k = s.k;
  if (k < 0) {
    expect(counts == 0, "a negative k counts nothing", s);
  } else if (k < 0x1p64) {
    expect(counts >= 1 && static_cast<double>(counts - 1) == std::floor(k),
           "k counts its whole part plus one", s);
  }
  const auto length = turn_length(counts, refresh_);
  const auto bound = std::max(count_length * static_cast<std::int64_t>(longest_wait_counts), refresh_);
  expect(length >= refresh_ && length <= bound, "a turn lasts between one refresh and the bound", s);
  if (counts <= longest_wait_counts && count_length * static_cast<std::int64_t>(counts) >= refresh_)
    expect(length == count_length * static_cast<std::int64_t>(counts), "below the bound a turn is its counts",
           s);
}

}  // namespace quillomat::fuzzing
