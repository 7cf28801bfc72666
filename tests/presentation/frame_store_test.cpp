// The frames carried by the program, and their decoding into surfaces of a given pixel format.
#include "presentation/frame_store.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "presentation/embedded_frames.h"
#include "presentation/frame_decoder.h"
#include "presentation/frame_decoding.h"
#include "presentation/presentation_failure.h"
#include "tests/support/reference_frames.h"

namespace quillomat {
namespace {

using Stream = std::vector<unsigned char>;
using test::RgbPicture;

// A picture that tells every channel apart: red, green and blue bands of rising strength, and grey below.
RgbPicture coloured_bands(int width, int height) {
  RgbPicture picture{width, height, std::vector<unsigned char>(static_cast<std::size_t>(width * height * 3))};
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      auto* pixel = picture.rgb.data() + (static_cast<std::size_t>(row) * width + column) * 3;
      const auto strength = static_cast<unsigned char>(column * 255 / (width - 1));
      const int band = row * 4 / height;
      pixel[0] = band == 0 || band == 3 ? strength : 0;
      pixel[1] = band == 1 || band == 3 ? strength : 0;
      pixel[2] = band == 2 || band == 3 ? strength : 0;
    }
  }
  return picture;
}

Stream encode_jpeg(const RgbPicture& picture) {
  std::unique_ptr<void, int (*)(void*)> handle(tjInitCompress(), tjDestroy);
  if (!handle) throw std::runtime_error("tjInitCompress failed");
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(handle.get(), picture.rgb.data(), picture.width, 0, picture.height, TJPF_RGB, &jpeg, &size,
                  TJSAMP_420, 90, 0) != 0)
    throw std::runtime_error(std::string("tjCompress2: ") + tjGetErrorStr2(handle.get()));
  Stream stream(jpeg, jpeg + size);
  tjFree(jpeg);
  return stream;
}

// The pixel value at (column, row) of a surface of 2, 3 or 4 bytes a pixel, as SDL_GetRGBA reads it.
Uint32 pixel_at(const SDL_Surface& surface, int column, int row) {
  const auto* p = static_cast<const Uint8*>(surface.pixels) + row * surface.pitch +
                  column * surface.format->BytesPerPixel;
  switch (surface.format->BytesPerPixel) {
    case 2: {
      Uint16 value = 0;
      std::memcpy(&value, p, 2);
      return value;
    }
    case 3:
      return SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16 : p[2] | p[1] << 8 | p[0] << 16;
    default: {
      Uint32 value = 0;
      std::memcpy(&value, p, 4);
      return value;
    }
  }
}

// Every pixel of the surface holds what the reference holds, as far as the surface's format can say it; an
// alpha channel must say opaque. Reports the first difference.
testing::AssertionResult shows(const SDL_Surface& surface, const RgbPicture& reference) {
  if (surface.w != reference.width || surface.h != reference.height)
    return testing::AssertionFailure() << "size " << surface.w << " x " << surface.h;
  for (int row = 0; row < surface.h; ++row) {
    for (int column = 0; column < surface.w; ++column) {
      Uint8 r = 0, g = 0, b = 0, a = 0;
      SDL_GetRGBA(pixel_at(surface, column, row), surface.format, &r, &g, &b, &a);
      const auto* want = reference.pixel(column, row);
      // What the format can hold of the reference colour.
      Uint8 wr = 0, wg = 0, wb = 0;
      SDL_GetRGB(SDL_MapRGB(surface.format, want[0], want[1], want[2]), surface.format, &wr, &wg, &wb);
      if (r != wr || g != wg || b != wb || a != 255)
        return testing::AssertionFailure()
               << "pixel (" << column << ", " << row << ") is " << +r << "," << +g << "," << +b << "," << +a
               << ", expected " << +wr << "," << +wg << "," << +wb << ",255";
    }
  }
  return testing::AssertionSuccess();
}

std::vector<std::span<const unsigned char>> spans_of(const std::vector<Stream>& streams) {
  return {streams.begin(), streams.end()};
}

TEST(EmbeddedFrames, AreTheFrameFilesByteForByte) {
  const auto streams = embedded_frame_streams();
  for (int i = 0; i < embedded_frame_count; ++i) {
    const auto file = test::read_file(test::frame_file(QUILLOMAT_FRAME_DIR, i));
    EXPECT_TRUE(std::equal(streams[i].begin(), streams[i].end(), file.begin(), file.end())) << "frame " << i;
  }
}

TEST(EmbeddedFrames, ReadTheSameAfterTheirPagesAreGivenBack) {
  release_embedded_frame_pages();
  const auto streams = embedded_frame_streams();
  for (int i = 0; i < embedded_frame_count; ++i) {
    const auto file = test::read_file(test::frame_file(QUILLOMAT_FRAME_DIR, i));
    EXPECT_TRUE(std::equal(streams[i].begin(), streams[i].end(), file.begin(), file.end())) << "frame " << i;
  }
}

TEST(EmbeddedFrames, DecodeToTheSamePixelsAsTheFilesDecodedByTurboJpeg) {
  const auto streams = embedded_frame_streams();
  const auto frames = decode_frames(streams, SDL_PIXELFORMAT_XRGB8888);
  const auto reference = test::decode_frame_files(QUILLOMAT_FRAME_DIR);
  ASSERT_EQ(frames.size(), 48u);
  for (int i = 0; i < 48; ++i) {
    EXPECT_EQ(frames[i].surface().format->format, SDL_PIXELFORMAT_XRGB8888);
    EXPECT_TRUE(shows(frames[i].surface(), reference[i])) << "frame " << i;
  }
}

TEST(FrameDecoding, GivesTheSameColoursInEveryPixelFormat) {
  const auto picture = coloured_bands(frame_width, frame_height);
  const auto stream = encode_jpeg(picture);
  const auto reference = test::decode_jpeg_rgb(stream);
  struct Case {
    Uint32 format;
    bool direct;  // TurboJPEG writes it; otherwise decoded and converted once
  };
  const Case cases[] = {
      {SDL_PIXELFORMAT_XRGB8888, true}, {SDL_PIXELFORMAT_XBGR8888, true}, {SDL_PIXELFORMAT_RGBX8888, true},
      {SDL_PIXELFORMAT_BGRX8888, true}, {SDL_PIXELFORMAT_ARGB8888, true}, {SDL_PIXELFORMAT_ABGR8888, true},
      {SDL_PIXELFORMAT_RGBA8888, true}, {SDL_PIXELFORMAT_BGRA8888, true}, {SDL_PIXELFORMAT_RGB24, true},
      {SDL_PIXELFORMAT_BGR24, true},    {SDL_PIXELFORMAT_RGB565, false},  {SDL_PIXELFORMAT_XRGB1555, false},
  };
  const FrameDecoder decoder;
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetPixelFormatName(c.format));
    ASSERT_EQ(turbojpeg_format_for(c.format).has_value(), c.direct);
    const auto surface = decoder.decode(stream, c.format, 0);
    EXPECT_EQ(surface->format->format, c.format);
    EXPECT_TRUE(shows(*surface, reference));
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    ASSERT_EQ(SDL_GetSurfaceBlendMode(surface.get(), &blend), 0);
    EXPECT_EQ(blend, SDL_BLENDMODE_NONE) << "a frame must be copied, not blended";
  }
}

TEST(FrameDecoding, AFrameThatDoesNotDecodeFailsWithOneLineNamingItAndTheCall) {
  const auto good = encode_jpeg(coloured_bands(frame_width, frame_height));
  const Stream truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  Stream corrupted = good;
  for (std::size_t i = corrupted.size() / 3; i < corrupted.size() / 3 + 64; ++i)
    corrupted[i] = 0xFF;
  const std::string text = "not a picture";
  struct Case {
    const char* what;
    Stream stream;
    std::string message;  // the whole message, or its start before the decoder's own error text
  };
  const Case cases[] = {
      {"no JPEG at all", Stream(text.begin(), text.end()), "frame 3: tjDecompressHeader3: "},
      {"empty", Stream{}, "frame 3: tjDecompressHeader3: "},
      {"cut off halfway", truncated, "frame 3: tjDecompress2: "},
      {"markers in the scan data", corrupted, "frame 3: tjDecompress2: "},
      {"wrong size", encode_jpeg(coloured_bands(64, 48)),
       "frame 3: tjDecompressHeader3: picture is 64 x 48, not 512 x 384"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Stream> streams{good, good, good, c.stream, good};
    try {
      (void)decode_frames(spans_of(streams), SDL_PIXELFORMAT_XRGB8888);
      ADD_FAILURE() << "decoded without a failure";
    } catch (const PresentationFailure& failure) {
      const std::string message = failure.what();
      EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
      if (c.message.ends_with(": ")) {
        EXPECT_GT(message.size(), c.message.size()) << "no error text";
      } else {
        EXPECT_EQ(message, c.message);
      }
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

TEST(FrameDecoding, InTheBackgroundEndsInTheFormatTheWindowTurnedOutToHave) {
  // Different pictures, so a frame put in another's place shows.
  std::vector<Stream> streams;
  std::vector<RgbPicture> references;
  for (int i = 0; i < 6; ++i) {
    auto picture = coloured_bands(frame_width, frame_height);
    for (int row = i * 20; row < i * 20 + 20; ++row)
      std::fill_n(picture.rgb.begin() + row * frame_width * 3, frame_width * 3,
                  static_cast<unsigned char>(200));
    streams.push_back(encode_jpeg(picture));
    references.push_back(test::decode_jpeg_rgb(streams.back()));
  }
  struct Case {
    Uint32 expected, actual;
  };
  const Case cases[] = {
      {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_XRGB8888},  // the usual case: both threads decode
      {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_ABGR8888},  // decoded again, straight into the other layout
      {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_BGR24},     // into three bytes a pixel
      {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_RGB565},    // decoded and converted
      {SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_XRGB8888},    // nothing to start on the second thread
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(SDL_GetPixelFormatName(c.expected)) + " expected, " +
                 SDL_GetPixelFormatName(c.actual) + " found");
    BackgroundFrameDecoding decoding(spans_of(streams), c.expected);
    const auto frames = decoding.finish(c.actual);
    ASSERT_EQ(frames.size(), streams.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(frames[i].surface().format->format, c.actual);
      EXPECT_TRUE(shows(frames[i].surface(), references[i])) << "frame " << i;
      SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
      ASSERT_EQ(SDL_GetSurfaceBlendMode(&frames[i].surface(), &blend), 0);
      EXPECT_EQ(blend, SDL_BLENDMODE_NONE);
    }
  }
}

TEST(FrameDecoding, OnTwoThreadsNamesTheFirstFrameThatDoesNotDecode) {
  const auto good = encode_jpeg(coloured_bands(frame_width, frame_height));
  const Stream bad{'n', 'o'};
  std::vector<Stream> streams(40, good);
  streams[37] = bad;
  streams[5] = bad;
  streams[21] = bad;
  for (int run = 0; run < 5; ++run) {
    try {
      (void)decode_frames(spans_of(streams), SDL_PIXELFORMAT_XRGB8888);
      ADD_FAILURE() << "decoded without a failure";
    } catch (const PresentationFailure& failure) {
      EXPECT_EQ(std::string(failure.what()).rfind("frame 5: ", 0), 0u) << failure.what();
    }
  }
}

}  // namespace
}  // namespace quillomat
