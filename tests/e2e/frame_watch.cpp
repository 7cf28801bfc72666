/*
 * Polls the program's window and turns each picture read back into frame numbers. Every look goes
 * through shown(), which also stops a watch with an exception once the program has ended. The
 * sequence-based calls add shown_in(), which settles pictures that match two frames by
 * last_frame_, so each look depends on the one before it. seen_during() and seen_until() keep the
 * raw matches and leave last_frame_ alone.
 */
#include "tests/e2e/frame_watch.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support/frame_matcher.h"

namespace quillomat::test {
namespace {

constexpr auto look_interval = std::chrono::milliseconds(4);

}  // namespace

int FrameSequence::step(int from, int to) const {
  // The remainder can be negative in C++, hence the added length: in a sequence of 18, from 45 to
  // 28 is -17, which becomes 1 step forwards over the loop's end.
  int forwards = ((to - from) % length + length) % length;
  // From 28 to 45 is 17 forwards, more than half of 18, so it counts as -1. Exactly half stays
  // positive.
  return forwards * 2 > length ? forwards - length : forwards;
}

FrameWatch::FrameWatch(ProgramOnDisplay& program)
    : program_(program), frames_(decode_frame_files(QUILLOMAT_FRAME_DIR)) {
  if (program.window() == 0) throw std::runtime_error("the program showed no window to watch");
}

std::vector<int> FrameWatch::shown() {
  // A program that ended has no window left to read.
  if (!program_.program().running()) {
    const auto signal = program_.program().signalled();
    throw std::runtime_error("the program ended" +
                             (signal ? " on signal " + std::to_string(*signal) : std::string()) + ": " +
                             program_.program().read_stderr());
  }
  return matching_frames(read_shown_frame(program_.display(), program_.window()), frames_);
}

std::optional<int> FrameWatch::shown_in(const FrameSequence& sequence) {
  std::optional<int> best;
  for (const int frame : shown()) {
    if (!sequence.contains(frame)) continue;
    // With 25 seen last in the whole animation, a picture matching 26 and 44 is 26: 1 step away
    // against 19. Without a last frame in this sequence the first match stays.
    const bool nearer =
        best && last_frame_ && sequence.contains(*last_frame_) &&
        std::abs(sequence.step(*last_frame_, frame)) < std::abs(sequence.step(*last_frame_, *best));
    if (!best || nearer) best = frame;
  }
  if (best) last_frame_ = best;
  return best;
}

int FrameWatch::frame_in(const FrameSequence& sequence, Clock::duration limit) {
  for (const auto deadline = Clock::now() + limit; Clock::now() < deadline;
       std::this_thread::sleep_for(look_interval))
    if (const auto frame = shown_in(sequence)) return *frame;
  throw std::runtime_error("no frame of the sequence from " + std::to_string(sequence.first) + " was shown");
}

std::vector<FrameWatch::Sighting> FrameWatch::watch(const FrameSequence& sequence, int changes,
                                                    Clock::duration quiet, Clock::duration limit) {
  // The wait for a first frame has its own limit and comes before `limit` starts to count.
  std::vector<Sighting> sightings{{frame_in(sequence), Clock::now()}};
  for (const auto deadline = Clock::now() + limit;
       static_cast<int>(sightings.size()) <= changes && Clock::now() < deadline &&
       Clock::now() - sightings.back().at < quiet;
       std::this_thread::sleep_for(look_interval)) {
    const auto frame = shown_in(sequence);
    if (frame && *frame != sightings.back().frame) sightings.push_back({*frame, Clock::now()});
  }
  return sightings;
}

std::vector<int> FrameWatch::steps(const FrameSequence& sequence, const std::vector<Sighting>& sightings) {
  std::vector<int> result;
  for (std::size_t i = 1; i < sightings.size(); ++i)
    result.push_back(sequence.step(sightings[i - 1].frame, sightings[i].frame));
  return result;
}

double FrameWatch::frames_per_second(const FrameSequence& sequence, Clock::duration duration) {
  const auto sightings = watch(sequence, 1'000'000, duration, duration);
  // The first sighting falls somewhere within a frame's showing, so timing starts at the first
  // change; a rate needs a second one.
  if (sightings.size() < 3) return 0;
  int advanced = 0;
  for (const int step : steps(sequence, {sightings.begin() + 1, sightings.end()}))
    advanced += step;
  const std::chrono::duration<double> elapsed = sightings.back().at - sightings[1].at;
  return advanced / elapsed.count();
}

std::vector<std::vector<int>> FrameWatch::seen_during(Clock::duration duration) {
  return seen_until([](const std::vector<std::vector<int>>&) { return false; }, duration);
}

std::vector<std::vector<int>> FrameWatch::seen_until(
    const std::function<bool(const std::vector<std::vector<int>>&)>& enough, Clock::duration limit) {
  std::vector<std::vector<int>> seen;
  for (const auto deadline = Clock::now() + limit; Clock::now() < deadline && !enough(seen);
       std::this_thread::sleep_for(look_interval)) {
    auto frames = shown();
    // Only repeats in a row are dropped: a picture that comes back after another is listed again.
    if (!frames.empty() && (seen.empty() || seen.back() != frames)) seen.push_back(std::move(frames));
  }
  return seen;
}

}  // namespace quillomat::test
