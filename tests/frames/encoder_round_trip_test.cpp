// The frame encoder, run as render-all runs it: a small picture goes in as
// PPM and must come out in the frames' exact form, decoding close to what
// went in; bad input must fail with one line and leave the output alone.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "jpeg_decode.h"
#include "jpeg_form.h"

namespace quillomat::frames::test {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 40;  // not a multiple of the 16 x 16 MCU on purpose
constexpr int kHeight = 24;

// A folder of this test's own, made fresh under the temporary folder and removed with everything in it at the
// end of the test: runs by other users, or side by side, never meet in it.
class ScratchDir {
 public:
  ScratchDir() {
    std::string name = (fs::path(::testing::TempDir()) / "quillomat-encoder-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp " + name + " failed");
    path_ = name;
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

// A smooth picture: gradients and a soft bright disc on a dark ground, like
// a render, without edges that 4:2:0 chroma would smear.
std::vector<std::uint8_t> fixture_pixels() {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double dx = x - 24.0;
      const double dy = y - 11.0;
      const double disc = std::exp(-(dx * dx + dy * dy) / 60.0);
      rgb.push_back(static_cast<std::uint8_t>(20 + 150 * disc + 2 * x));
      rgb.push_back(static_cast<std::uint8_t>(30 + 120 * disc + 3 * y));
      rgb.push_back(static_cast<std::uint8_t>(60 + 60 * disc));
    }
  }
  return rgb;
}

std::string ppm(int width, int height, int maxval, const std::vector<std::uint8_t>& samples) {
  std::string text = "P6\n# fixture\n" + std::to_string(width) + " " + std::to_string(height) + "\n" +
                     std::to_string(maxval) + "\n";
  text.append(samples.begin(), samples.end());
  return text;
}

struct Run {
  int exit_code;
  std::string errors;
};

Run run_encoder(const fs::path& input, const fs::path& output, const fs::path& dir) {
  const fs::path errors = dir / "stderr.txt";
  const std::string command = std::string("'") + QUILLOMAT_ENCODER + "' '" + input.string() + "' '" +
                              output.string() + "' 2> '" + errors.string() + "'";
  const int status = std::system(command.c_str());
  std::ifstream in(errors);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(FrameEncoder, SmallPictureComesOutInTheFrameFormAndDecodesClose) {
  const ScratchDir scratch;
  const auto& dir = scratch.path();
  const auto pixels = fixture_pixels();
  write_bytes(dir / "in.ppm", ppm(kWidth, kHeight, 255, pixels));

  const auto run = run_encoder(dir / "in.ppm", dir / "out.jpg", dir);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.errors, "");

  const auto jpeg = read_file((dir / "out.jpg").string());
  const auto report = check_frame_form(jpeg, kWidth, kHeight);
  EXPECT_TRUE(report.faults.empty()) << describe(report);
  // The header does not depend on the picture's content, only its size
  // fields, so it has the frames' length too.
  EXPECT_EQ(report.header_length, 623u);

  const auto picture = decode_jpeg(jpeg);
  ASSERT_EQ(picture.width, kWidth);
  ASSERT_EQ(picture.height, kHeight);
  double total_error = 0;
  int worst_error = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const int error = std::abs(int{picture.rgb[i]} - int{pixels[i]});
    total_error += error;
    worst_error = std::max(worst_error, error);
  }
  EXPECT_LT(total_error / pixels.size(), 3.0);
  EXPECT_LT(worst_error, 24);
}

TEST(FrameEncoder, EncodingIsRepeatable) {
  const ScratchDir scratch;
  const auto& dir = scratch.path();
  write_bytes(dir / "in.ppm", ppm(kWidth, kHeight, 255, fixture_pixels()));
  ASSERT_EQ(run_encoder(dir / "in.ppm", dir / "a.jpg", dir).exit_code, 0);
  ASSERT_EQ(run_encoder(dir / "in.ppm", dir / "b.jpg", dir).exit_code, 0);
  EXPECT_TRUE(read_file((dir / "a.jpg").string()) == read_file((dir / "b.jpg").string()));
}

struct BadInput {
  const char* name;
  std::string contents;  // empty: the input file does not exist
};

// Test names carry the case; keep gtest from dumping the bytes.
void PrintTo(const BadInput& input, std::ostream* out) {
  *out << input.name;
}

class FrameEncoderRejects : public ::testing::TestWithParam<BadInput> {};

TEST_P(FrameEncoderRejects, WithOneLineAndLeavesTheOutputAlone) {
  const ScratchDir scratch;
  const auto& dir = scratch.path();
  const auto input = dir / "in.ppm";
  if (!GetParam().contents.empty()) write_bytes(input, GetParam().contents);
  const auto output = dir / "out.jpg";
  write_bytes(output, "previous frame");

  const auto run = run_encoder(input, output, dir);
  EXPECT_NE(run.exit_code, 0);
  EXPECT_EQ(run.errors.rfind("quillomat-encode-frame: ", 0), 0u) << run.errors;
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  EXPECT_EQ(read_file(output.string()), std::vector<std::uint8_t>({'p', 'r', 'e', 'v', 'i', 'o', 'u', 's',
                                                                   ' ', 'f', 'r', 'a', 'm', 'e'}));
  EXPECT_FALSE(fs::exists(dir / "out.jpg.part"));
}

std::vector<std::uint8_t> half_the_pixels() {
  auto pixels = fixture_pixels();
  pixels.resize(pixels.size() / 2);
  return pixels;
}

INSTANTIATE_TEST_SUITE_P(
    BadInputs, FrameEncoderRejects,
    ::testing::Values(BadInput{"Missing", ""}, BadInput{"TextNotPpm", "hello, not a picture\n"},
                      BadInput{"AsciiPpm", "P3\n1 1\n255\n0 0 0\n"},
                      BadInput{"SixteenBit", ppm(kWidth, kHeight, 65535, fixture_pixels())},
                      BadInput{"Truncated", ppm(kWidth, kHeight, 255, half_the_pixels())},
                      BadInput{"ZeroWidth", ppm(0, kHeight, 255, {})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillomat::frames::test
