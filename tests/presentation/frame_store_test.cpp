// The store the frames are decoded into, in a given pixel layout, by either decoding policy.
#include "presentation/frame_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "presentation/frame_decoder.h"
#include "presentation/frame_store_builder.h"
#include "presentation/pending_frames.h"
#include "presentation/presentation_failure.h"
#include "tests/presentation/test_frames.h"
#include "tests/support/reference_frames.h"
#include "tests/support/scripted_clock.h"

namespace quillomat {
namespace {

using test::bytes_of;
using test::coloured_bands;
using test::decoded_store;
using test::DistinctFrames;
using test::encode_jpeg;
using test::layouts;
using test::name_of;
using test::policies;
using test::shows;
using test::spans_of;
using test::Stream;

// The reference is an RGB decoding of the same stream, so JPEG loss affects both sides and the
// comparison is left with the colours and the order of the bytes.
TEST(FrameStore, GivesTheSameOpaqueColoursInEveryPixelLayoutUnderEitherPolicy) {
  const std::vector<Stream> stream{encode_jpeg(coloured_bands(frame_width, frame_height))};
  const auto reference = test::decode_jpeg_rgb(stream[0]);
  for (const auto policy : policies) {
    for (const auto& layout : layouts) {
      SCOPED_TRACE(std::string(name_of(policy)) + ", " + layout.name);
      const auto frames = decoded_store(spans_of(stream), layout.layout, policy);
      ASSERT_EQ(frames.size(), 1u);
      EXPECT_EQ(frames.at(0).raster().layout, layout.layout);
      // Rows are packed without padding: 512 pixels take 2048 bytes in bgra and 1536 in rgb.
      EXPECT_EQ(frames.at(0).raster().pitch, frame_width * bytes_per_pixel(layout.layout));
      EXPECT_TRUE(shows(frames.at(0).raster(), reference));
    }
  }
}

// The decoder's own line, with the frame's index, whether the frame fails at its header or in its data
// (frame_decoder_test.cpp has each way a stream fails).
TEST(FrameStore, AFrameThatDoesNotDecodeFailsWithTheDecodersLineUnderEitherPolicy) {
  const auto good = encode_jpeg(coloured_bands(frame_width, frame_height));
  const Stream truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  struct Case {
    const char* what;
    Stream stream;
    std::string message;  // the whole message, or its start before the decoder's own error text
  };
  const Case cases[] = {
      {"cut off halfway", truncated, "frame 3: tjDecompress2: "},
      {"wrong size", encode_jpeg(coloured_bands(64, 48)),
       "frame 3: tjDecompressHeader3: picture is 64 x 48, not 512 x 384"},
  };
  for (const auto policy : policies) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name_of(policy)) + ", " + c.what);
      // Three good frames come first, so that the bad one has index 3, the number in the expected
      // messages; a good one follows it.
      const std::vector<Stream> streams{good, good, good, c.stream, good};
      try {
        (void)decoded_store(spans_of(streams), PixelLayout::bgra, policy);
        ADD_FAILURE() << "decoded without a failure";
      } catch (const PresentationFailure& failure) {
        const std::string message = failure.what();
        if (c.message.ends_with(": ")) {
          EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
          // The prefix alone is not enough: the reason given by the decoder has to come after it.
          EXPECT_GT(message.size(), c.message.size()) << "no error text";
        } else {
          EXPECT_EQ(message, c.message);
        }
      }
    }
  }
}

// The builder is given the expected layout when it is constructed and learns the actual one only
// in finish. If they differ, nothing decoded for the expected layout may be left in the store,
// even where the size of a pixel changes.
TEST(FrameStore, DecodedAllNowEndsInTheLayoutTheWindowTurnedOutToHave) {
  const DistinctFrames distinct(6);
  struct Case {
    PixelLayout expected, actual;
  };
  const Case cases[] = {
      {PixelLayout::bgra, PixelLayout::bgra},  // the usual case: both threads decode
      {PixelLayout::bgra, PixelLayout::rgba},  // decoded again, in the other layout
      {PixelLayout::bgra, PixelLayout::bgr},   // into three bytes a pixel
      {PixelLayout::rgb, PixelLayout::argb},   // from three bytes a pixel into four
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(bytes_of(c.expected).name) + " expected, " + bytes_of(c.actual).name + " found");
    FrameStoreBuilder builder(spans_of(distinct.streams), c.expected, DecodingPolicy::all_now);
    const auto frames = builder.finish(c.actual);
    ASSERT_EQ(frames.size(), distinct.streams.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(frames.at(i).raster().layout, c.actual);
      // The references differ from frame to frame, so a picture stored under the wrong index fails
      // too.
      EXPECT_TRUE(shows(frames.at(i).raster(), distinct.references[i])) << "frame " << i;
    }
  }
}

TEST(FrameStore, DecodedAllNowNamesTheFirstFrameThatDoesNotDecode) {
  const auto good = encode_jpeg(coloured_bands(frame_width, frame_height));
  const Stream bad{'n', 'o'};
  std::vector<Stream> streams(40, good);
  // Bad frames at 5, 21 and 37, set out of order: the failure must name the lowest index, not the
  // one that happened to be met first.
  streams[37] = bad;
  streams[5] = bad;
  streams[21] = bad;
  // Decoding uses more than one thread, so the order in which the bad frames are met can vary from
  // run to run; repeating makes a dependence on it likelier to show.
  for (int run = 0; run < 5; ++run) {
    try {
      // Constructed inside the try, so a failure thrown by the constructor is checked like one
      // from finish.
      FrameStoreBuilder builder(spans_of(streams), PixelLayout::bgra, DecodingPolicy::all_now);
      (void)builder.finish(PixelLayout::bgra);
      ADD_FAILURE() << "decoded without a failure";
    } catch (const PresentationFailure& failure) {
      EXPECT_EQ(std::string(failure.what()).rfind("frame 5: ", 0), 0u) << failure.what();
    }
  }
}

// The pixels of each frame are first overwritten with a marker, which only a decoding replaces. The builder
// expects another layout than the window has: frames left pending are decoded in the window's.
TEST(FrameStore, DecodedOnDemandLeavesEachFrameUntouchedUntilItIsAskedForOrAWaitHasTimeForIt) {
  const DistinctFrames distinct(5);
  FrameStoreBuilder builder(spans_of(distinct.streams), PixelLayout::rgb, DecodingPolicy::on_demand);
  FrameStore frames = builder.finish(PixelLayout::rgba);
  ASSERT_EQ(frames.size(), distinct.streams.size());
  constexpr unsigned char marker = 0x5A;
  const auto pixels_of = [](const FramePicture& frame) {
    const Raster& raster = frame.raster();
    // Covers whole rows by pitch, so the marker reaches every byte of the picture.
    return std::span<unsigned char>(raster.pixels, static_cast<std::size_t>(raster.pitch) * raster.height);
  };
  // True only while every byte is still the marker. A decoded rgba frame cannot pass, since its
  // opaque alpha bytes are 255 and not 0x5A.
  const auto untouched = [&](std::size_t index) {
    const auto bytes = pixels_of(frames.at(index));
    return std::all_of(bytes.begin(), bytes.end(), [](unsigned char byte) { return byte == marker; });
  };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // at gives access to a frame without decoding it, which is what lets the marker be written
    // while the frame is still pending; decoded is the call that decodes.
    EXPECT_EQ(frames.at(i).raster().layout, PixelLayout::rgba);
    std::ranges::fill(pixels_of(frames.at(i)), marker);
  }

  const FramePicture& asked = frames.decoded(3);
  // The frame is decoded in place, so a reference taken through at refers to the same object.
  EXPECT_EQ(&asked, &frames.at(3));
  EXPECT_TRUE(shows(asked.raster(), distinct.references[3]));
  for (const std::size_t i : {0u, 1u, 2u, 4u})
    EXPECT_TRUE(untouched(i)) << "frame " << i << " decoded before it was asked for";
  ScriptedClock clock;
  // The deadline is the present moment, so the wait has no time to spend and must not begin even
  // one frame.
  frames.decode_pending_until(clock, clock.now());
  EXPECT_TRUE(untouched(0)) << "decoded in a wait with no time left";
  // A second on the scripted clock must be enough for the four frames still pending; frame 3,
  // decoded earlier, has to keep its picture.
  frames.decode_pending_until(clock, clock.now() + std::chrono::seconds(1));
  for (std::size_t i = 0; i < frames.size(); ++i)
    EXPECT_TRUE(shows(frames.at(i).raster(), distinct.references[i])) << "frame " << i;
}

// A store of tiny rasters of one byte a pixel whose pending frames the fake fills with their index + 1.
TEST(FrameStore, HandsOutAPendingFrameOnlyOnceItIsDecoded) {
  constexpr std::size_t count = 5;
  // Eight bytes a frame hold one row of two rgba pixels. The zeros mark a frame as not yet
  // decoded.
  std::vector<std::vector<unsigned char>> pixels(count, std::vector<unsigned char>(8, 0));
  std::vector<FramePicture> pictures;
  for (auto& frame : pixels)
    pictures.emplace_back(Raster{frame.data(), 2, 1, 8, PixelLayout::rgba});
  // Fills with index + 1 so that even frame 0 differs from the initial zeros. The function refers
  // to `pixels`, which therefore has to outlive the store and keep its frames where they are.
  auto pending = std::make_unique<PendingFrames>(count, [&pixels](std::size_t index) {
    std::ranges::fill(pixels[index], static_cast<unsigned char>(index + 1));
  });
  // The FrameMemory is empty because the rasters point into the test's own vectors.
  FrameStore store(FrameMemory(), std::move(pictures), std::move(pending));
  const auto first_byte = [](const FramePicture& frame) { return frame.raster().pixels[0]; };

  const FramePicture& far = store.decoded(3);
  EXPECT_EQ(&far, &store.at(3));
  EXPECT_EQ(first_byte(far), 4);
  EXPECT_EQ(first_byte(store.at(2)), 0) << "a frame not asked for is left for later";
  EXPECT_EQ(first_byte(store.decoded(0)), 1);
  // The index just past the last frame is refused with an exception, not passed on to the decoding
  // function.
  EXPECT_THROW((void)store.decoded(count), std::out_of_range);
  // The rest, in a wait with time for all of them.
  ScriptedClock clock;
  store.decode_pending_until(clock, clock.now() + std::chrono::seconds(1));
  // Frames 1, 2 and 4 were decoded by the wait; 0 and 3 must still hold the 1 and 4 written when
  // they were asked for.
  for (std::size_t i = 0; i < count; ++i)
    EXPECT_EQ(first_byte(store.at(i)), i + 1) << "frame " << i;
}

TEST(FrameStore, KnowsTheIndexOfItsOwnFramesOnly) {
  // Room for four one-pixel frames: three go into the store and the fourth is kept for the
  // stranger below.
  std::vector<unsigned char> pixels(4 * 4, 0);
  std::vector<FramePicture> pictures;
  for (int i = 0; i < 3; ++i)
    pictures.emplace_back(Raster{pixels.data() + 4 * i, 1, 1, 4, PixelLayout::rgba});
  const FrameStore store(FrameMemory(), std::move(pictures));
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(store.index_of(store.at(i)), i);
  // Its pixels start at byte 12, right after the store's last frame, so an index worked out from
  // their position would be 12 / 4 = 3, which the store does not have.
  const FramePicture stranger(Raster{pixels.data() + 12, 1, 1, 4, PixelLayout::rgba});
  EXPECT_THROW((void)store.index_of(stranger), std::out_of_range);
}

}  // namespace
}  // namespace quillomat
