// Frames decoded when first asked for, or in order whenever there is time, each exactly once. The decoding
// is a fake that counts what it decodes and costs time on a scripted clock.
#include "presentation/pending_frames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

#include "presentation/monotonic_clock.h"
#include "tests/support/scripted_clock.h"

namespace quillomat {
namespace {

using namespace std::chrono_literals;

// Counts the decodings of each frame, and spends each frame's cost on the clock.
struct FakeDecoding {
  explicit FakeDecoding(std::size_t count) : decoded(count, 0) {}

  PendingFrames::DecodeFrame decoder() {
    return [this](std::size_t index) {
      ++decoded[index];
      order.push_back(index);
      if (clock != nullptr) clock->spend(cost(index));
    };
  }

  std::vector<int> decoded;
  std::vector<std::size_t> order;
  ScriptedClock* clock = nullptr;
  std::function<std::chrono::nanoseconds(std::size_t)> cost = [](std::size_t) { return 0ns; };
};

TEST(PendingFrames, AFrameAskedForOutOfTurnIsDecodedAtOnceAndNotAgainInTheRun) {
  FakeDecoding fake(6);
  PendingFrames frames(6, fake.decoder());
  frames.decode(4);
  EXPECT_EQ(fake.order, (std::vector<std::size_t>{4}));
  frames.decode(4);
  while (frames.decode_next()) {
  }
  EXPECT_TRUE(frames.all_decoded());
  EXPECT_EQ(fake.order, (std::vector<std::size_t>{4, 0, 1, 2, 3, 5}));
  EXPECT_EQ(fake.decoded, (std::vector<int>{1, 1, 1, 1, 1, 1}));
  EXPECT_FALSE(frames.decode_next());
  EXPECT_THROW(frames.decode(6), std::out_of_range);
}

TEST(PendingFrames, AFrameThatFailsToDecodeStaysPending) {
  int attempts = 0;
  PendingFrames frames(2, [&attempts](std::size_t index) {
    if (index == 0 && ++attempts == 1) throw std::runtime_error("broken stream");
  });
  EXPECT_THROW(frames.decode(0), std::runtime_error);
  EXPECT_FALSE(frames.all_decoded());
  EXPECT_TRUE(frames.decode_next());  // frame 0 again
  EXPECT_EQ(attempts, 2);
}

struct WaitCase {
  const char* what;
  std::chrono::nanoseconds time_to_deadline;
  std::vector<std::chrono::nanoseconds> costs;  // of frames 0, 1, ...
  std::vector<std::size_t> decoded;             // the frames decoded in the wait, in order
};

class DecodingInAWait : public testing::TestWithParam<WaitCase> {};

TEST_P(DecodingInAWait, DecodesInOrderOnlyWhatIsExpectedToBeDoneByTheDeadline) {
  const WaitCase& c = GetParam();
  ScriptedClock clock;
  FakeDecoding fake(c.costs.size());
  fake.clock = &clock;
  fake.cost = [&c](std::size_t index) { return c.costs[index]; };
  PendingFrames frames(c.costs.size(), fake.decoder());
  const MonotonicTime deadline = clock.now() + c.time_to_deadline;
  frames.decode_until(clock, deadline);
  EXPECT_EQ(fake.order, c.decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, DecodingInAWait,
    testing::Values(
        // 7 ms each: after the first, the next is started only while 7 ms are left.
        WaitCase{"steady", 50ms, {7ms, 7ms, 7ms, 7ms, 7ms, 7ms, 7ms, 7ms, 7ms, 7ms}, {0, 1, 2, 3, 4, 5, 6}},
        // Stops when none is left, long before the deadline.
        WaitCase{"all", 50ms, {7ms, 7ms, 7ms}, {0, 1, 2}},
        // The expected cost follows the longest seen: one slow frame keeps the wait from starting another.
        WaitCase{"slow frame", 50ms, {5ms, 30ms, 5ms, 5ms}, {0, 1}},
        // No time at all: nothing is decoded, the frames stay for later.
        WaitCase{"late", 0ms, {7ms, 7ms}, {}}, WaitCase{"overdue", -10ms, {7ms, 7ms}, {}}),
    [](const testing::TestParamInfo<WaitCase>& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST(PendingFrames, AWaitGoesOnWhereTheLastOneStoppedAndSkipsFramesShownMeanwhile) {
  ScriptedClock clock;
  FakeDecoding fake(8);
  fake.clock = &clock;
  fake.cost = [](std::size_t) { return 10ms; };
  PendingFrames frames(8, fake.decoder());
  frames.decode_until(clock, clock.now() + 30ms);  // 0, 1, 2
  frames.decode(4);                                // shown before its turn
  frames.decode_until(clock, clock.now() + 30ms);  // 3, 5, 6
  frames.decode_until(clock, clock.now() + 30ms);  // 7, and then none is left
  EXPECT_EQ(fake.order, (std::vector<std::size_t>{0, 1, 2, 4, 3, 5, 6, 7}));
  EXPECT_TRUE(frames.all_decoded());
}

}  // namespace
}  // namespace quillomat
