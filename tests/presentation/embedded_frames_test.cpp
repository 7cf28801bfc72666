// The frames the program carries: the frame files byte for byte, also once their pages are given back, and
// decoded to the pixels the files decode to.
#include "presentation/embedded_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "tests/presentation/test_frames.h"
#include "tests/support/reference_frames.h"

namespace quillomat {
namespace {

// Compares the embedded streams with the files in QUILLOMAT_FRAME_DIR, first as bytes, again after
// their pages are released, and then as pixels decoded under each policy in test::policies.
// Streams and files are paired by index, so their order counts too.
TEST(EmbeddedFrames, AreTheFrameFilesByteForByte) {
  const auto streams = embedded_frame_streams();
  for (int i = 0; i < embedded_frame_count; ++i) {
    const auto file = test::read_file(test::frame_file(QUILLOMAT_FRAME_DIR, i));
    EXPECT_TRUE(std::equal(streams[i].begin(), streams[i].end(), file.begin(), file.end())) << "frame " << i;
  }
}

TEST(EmbeddedFrames, ReadTheSameAfterTheirPagesAreGivenBack) {
  // Comes before the streams are read here, so the bytes compared below are read after the
  // release.
  release_embedded_frame_pages();
  const auto streams = embedded_frame_streams();
  for (int i = 0; i < embedded_frame_count; ++i) {
    const auto file = test::read_file(test::frame_file(QUILLOMAT_FRAME_DIR, i));
    // With both ends given, std::equal also fails on different lengths, so a stream cut short does
    // not pass as a prefix.
    EXPECT_TRUE(std::equal(streams[i].begin(), streams[i].end(), file.begin(), file.end())) << "frame " << i;
  }
}

TEST(EmbeddedFrames, DecodeToTheSamePixelsAsTheFilesDecodedByTurboJpegUnderEitherPolicy) {
  const auto streams = embedded_frame_streams();
  const auto reference = test::decode_frame_files(QUILLOMAT_FRAME_DIR);
  for (const auto policy : test::policies) {
    SCOPED_TRACE(test::name_of(policy));
    const auto frames = test::decoded_store(streams, PixelLayout::bgra, policy);
    // Stops on a wrong count before the loop indexes up to 47.
    ASSERT_EQ(frames.size(), 48u);
    for (std::size_t i = 0; i < 48; ++i) {
      EXPECT_EQ(frames.at(i).raster().layout, PixelLayout::bgra);
      EXPECT_TRUE(test::shows(frames.at(i).raster(), reference[i])) << "frame " << i;
    }
  }
}

}  // namespace
}  // namespace quillomat
