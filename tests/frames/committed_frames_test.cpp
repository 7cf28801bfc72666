// The 48 committed frames: their exact JPEG form, their size in pixels and
// bytes, which of them repeat each other, and that each shows a subject
// kept clear of the edges the viewer hides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <turbojpeg.h>

#include "jpeg_decode.h"
#include "jpeg_form.h"

namespace quillomat::frames::test {
namespace {

constexpr int kFrameCount = 48;
constexpr int kWidth = 512;
constexpr int kHeight = 384;
constexpr std::size_t kHeaderLength = 623;

std::string frame_path(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame%02d.jpg", index);
  return std::string(QUILLOMAT_FRAMES_DIR) + name;
}

// Loaded once for all tests in this file.
const std::vector<std::vector<std::uint8_t>>& frames() {
  static const auto all = [] {
    std::vector<std::vector<std::uint8_t>> loaded;
    for (int i = 0; i < kFrameCount; ++i)
      loaded.push_back(read_file(frame_path(i)));
    return loaded;
  }();
  return all;
}

TEST(CommittedFrames, EachHasTheExactFormAndTheSameHeader) {
  const auto& all = frames();
  for (int i = 0; i < kFrameCount; ++i) {
    SCOPED_TRACE(frame_path(i));
    const auto report = check_frame_form(all[i], kWidth, kHeight);
    EXPECT_TRUE(report.faults.empty()) << describe(report);
    EXPECT_EQ(report.header_length, kHeaderLength);
    ASSERT_GE(all[i].size(), kHeaderLength);
    EXPECT_TRUE(std::equal(all[0].begin(), all[0].begin() + kHeaderLength, all[i].begin()))
        << "the bytes up to the scan data differ from frame 0's";
  }
}

TEST(CommittedFrames, EachDecodesTo512By384WithASubjectClearOfTheHiddenEdges) {
  // The viewer shows columns 0 .. 507 and rows 0 .. 381; whatever lies
  // beyond must be background.
  constexpr int kVisibleWidth = 508;
  constexpr int kVisibleHeight = 382;
  constexpr int kBlackEnough = 12;
  for (int i = 0; i < kFrameCount; ++i) {
    SCOPED_TRACE(frame_path(i));
    const auto picture = decode_jpeg(frames()[i]);
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    EXPECT_EQ(picture.subsampling, TJSAMP_420);

    int brightest_hidden = 0;
    long lit_pixels = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const auto* p = &picture.rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
        const int value = std::max({p[0], p[1], p[2]});
        if (x >= kVisibleWidth || y >= kVisibleHeight) brightest_hidden = std::max(brightest_hidden, value);
        if (value > 40) ++lit_pixels;
      }
    }
    EXPECT_LE(brightest_hidden, kBlackEnough) << "the subject reaches into the hidden edge";
    // A failed render comes out black or nearly so; the subject covers far more.
    EXPECT_GT(lit_pixels, kWidth * kHeight / 10) << "the frame is mostly empty";
  }
}

TEST(CommittedFrames, RepeatedStatesAreIdenticalAndAllOthersDiffer) {
  const auto& all = frames();
  // 44 closes the working cycle in the rest pose of 26; 46 shows 25 again.
  EXPECT_TRUE(all[44] == all[26]) << "frames 26 and 44 differ";
  EXPECT_TRUE(all[46] == all[25]) << "frames 25 and 46 differ";
  for (int i = 0; i < kFrameCount; ++i) {
    for (int j = i + 1; j < kFrameCount; ++j) {
      if ((i == 26 && j == 44) || (i == 25 && j == 46)) continue;
      EXPECT_FALSE(all[i] == all[j]) << "frames " << i << " and " << j << " are the same";
    }
  }
}

TEST(CommittedFrames, TogetherStayUnderAMillionBytes) {
  std::size_t total = 0;
  for (const auto& frame : frames())
    total += frame.size();
  EXPECT_LT(total, 1'000'000u);
}

}  // namespace
}  // namespace quillomat::frames::test
