// A frame stream decoded into a frame: each way a stream fails, in one line naming the frame and the call.
#include "presentation/frame_decoder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "presentation/presentation_failure.h"
#include "tests/presentation/test_frames.h"

namespace quillomat {
namespace {

using test::coloured_bands;
using test::encode_jpeg;
using test::Stream;

// Hands one decoder broken streams and a buffer that is too small, and checks the message of each
// failure. The decoder is shared by the cases, so a failed decode must not disturb the next one.
TEST(FrameDecoder, AFrameThatDoesNotDecodeFailsWithOneLineNamingItAndTheCall) {
  const auto good = encode_jpeg(coloured_bands(frame_width, frame_height));
  // The first half still holds the JPEG header, so the header call succeeds and the failure falls
  // in tjDecompress2.
  const Stream truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  Stream corrupted = good;
  // In JPEG data a 0xFF byte introduces a marker, so a run of 64 of them breaks up the compressed
  // data.
  for (std::size_t i = corrupted.size() / 3; i < corrupted.size() / 3 + 64; ++i)
    corrupted[i] = 0xFF;
  const std::string text = "not a picture";
  // Exactly the bytes one bgra picture needs, so one less must already be refused.
  const auto frame_bytes = static_cast<std::size_t>(frame_pitch(PixelLayout::bgra)) * frame_height;
  struct Case {
    const char* what;
    Stream stream;
    std::size_t frame_bytes;
    std::string message;  // the whole message, or its start before the decoder's own error text
  };
  const Case cases[] = {
      {"no JPEG at all", Stream(text.begin(), text.end()), frame_bytes, "frame 3: tjDecompressHeader3: "},
      {"empty", Stream{}, frame_bytes, "frame 3: tjDecompressHeader3: "},
      {"cut off halfway", truncated, frame_bytes, "frame 3: tjDecompress2: "},
      {"markers in the scan data", corrupted, frame_bytes, "frame 3: tjDecompress2: "},
      {"wrong size", encode_jpeg(coloured_bands(64, 48)), frame_bytes,
       "frame 3: tjDecompressHeader3: picture is 64 x 48, not 512 x 384"},
      {"a frame one byte too small", good, frame_bytes - 1, "frame 3: no room for the picture"},
  };
  const FrameDecoder decoder(PixelLayout::bgra);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> frame(c.frame_bytes);
    try {
      // The 3 is the frame index expected back in each message.
      decoder.decode(c.stream, frame, 3);
      ADD_FAILURE() << "decoded without a failure";
    } catch (const PresentationFailure& failure) {
      const std::string message = failure.what();
      EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
      // An expected text ending in ": " is only a prefix; the decoder's own words must follow it.
      if (c.message.ends_with(": ")) {
        EXPECT_GT(message.size(), c.message.size()) << "no error text";
      } else {
        EXPECT_EQ(message, c.message);
      }
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace quillomat
