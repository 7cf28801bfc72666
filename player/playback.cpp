// The activation handler and the playback loop.
#include "player/delay.h"
#include "player/quillomat.h"

namespace quillomat {

void Quillomat::Form_Activate() {
  fill_frames();
  assign_start_values();
  for (;;)
    turn();
}

// Frame 0 goes on screen at once; the window answers input between the other frames.
void Quillomat::fill_frames() {
  frames[0] = &platform_.Image(1);
  platform_.show(*frames[0]);
  for (int i = 1; i < frame_count; ++i) {
    frames[i] = &platform_.Image(i + 1);
    platform_.service_events(*this);
  }
}

// Commands, speed and sequence given while the frames loaded give way to the start values; the sequence
// selector, scrub mode with its saved copies, and yyy carry over. The sequence offset is reset with the
// length it belongs to, so that the sequence played is always a whole one.
void Quillomat::assign_start_values() {
  n = command::run;
  k = 1000000;
  v1 = 47;
  v2 = 48;
  v3 = 0;
}

// One turn: apply the pending command, move, show, wait. Each test sees what the steps before it left.
void Quillomat::turn() {
  if (n == command::step_back_and_run_backwards) {
    l = (l + v1) % v2;
    mm = 0;
    m = 1;
    n = command::run;
  }
  if (n == command::step_forwards_and_run_forwards) {
    l = (l + 1) % v2;
    m = 0;
    mm = 1;
    n = command::run;
  }
  if (n == command::stop_or_step_back) {
    l = (l + v1 + m + mm) % v2;
    mm = 0;
    m = 0;
    n = command::pause;
  }
  if (n == command::stop_or_step_forwards) {
    l = (l + 1 - m - mm) % v2;
    mm = 0;
    m = 0;
    n = command::pause;
  }
  if (n != 0 && m == 0) l = (l + n) % v2;
  if (m == 1) l = (l + v1) % v2;
  // A sequence switched while paused leaves the position where it was; bring it into the new sequence.
  if (v3 + l >= frame_count) l %= v2;
  platform_.show(*frames[v3 + l]);
  Delay();
}

void Quillomat::Delay() {
  platform_.wait(delay_counts(k));
  platform_.service_events(*this);
}

}  // namespace quillomat
