// The frames carried by the program, and the store they are decoded into, in a given pixel format, by either
// decoding policy.
#include "presentation/frame_store.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "presentation/embedded_frames.h"
#include "presentation/frame_decoder.h"
#include "presentation/frame_store_builder.h"
#include "presentation/presentation_failure.h"
#include "tests/support/reference_frames.h"
#include "tests/support/scripted_clock.h"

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

constexpr DecodingPolicy policies[] = {DecodingPolicy::all_now, DecodingPolicy::on_demand};

const char* name_of(DecodingPolicy policy) {
  return policy == DecodingPolicy::all_now ? "all now" : "on demand";
}

// The store built by `policy` in `format`, with every frame asked for, as a run that shows them all has it.
FrameStore decoded_store(std::span<const std::span<const unsigned char>> streams, Uint32 format,
                         DecodingPolicy policy) {
  FrameStoreBuilder builder(streams, format, policy);
  FrameStore store = builder.finish(format);
  for (std::size_t i = 0; i < store.size(); ++i)
    (void)store.decoded(i);
  return store;
}

// Streams of different pictures, so that a frame put in another's place shows, and their references.
struct DistinctFrames {
  explicit DistinctFrames(int count) {
    for (int i = 0; i < count; ++i) {
      auto picture = coloured_bands(frame_width, frame_height);
      for (int row = i * 20; row < i * 20 + 20; ++row)
        std::fill_n(picture.rgb.begin() + row * frame_width * 3, frame_width * 3,
                    static_cast<unsigned char>(200));
      streams.push_back(encode_jpeg(picture));
      references.push_back(test::decode_jpeg_rgb(streams.back()));
    }
  }

  std::vector<Stream> streams;
  std::vector<RgbPicture> references;
};

testing::AssertionResult is_opaque(const FramePicture& frame) {
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  if (SDL_GetSurfaceBlendMode(&frame.surface(), &blend) != 0)
    return testing::AssertionFailure() << SDL_GetError();
  if (blend != SDL_BLENDMODE_NONE)
    return testing::AssertionFailure() << "a frame must be copied, not blended";
  return testing::AssertionSuccess();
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

TEST(EmbeddedFrames, DecodeToTheSamePixelsAsTheFilesDecodedByTurboJpegUnderEitherPolicy) {
  const auto streams = embedded_frame_streams();
  const auto reference = test::decode_frame_files(QUILLOMAT_FRAME_DIR);
  for (const auto policy : policies) {
    SCOPED_TRACE(name_of(policy));
    const auto frames = decoded_store(streams, SDL_PIXELFORMAT_XRGB8888, policy);
    ASSERT_EQ(frames.size(), 48u);
    for (std::size_t i = 0; i < 48; ++i) {
      EXPECT_EQ(frames.at(i).surface().format->format, SDL_PIXELFORMAT_XRGB8888);
      EXPECT_TRUE(shows(frames.at(i).surface(), reference[i])) << "frame " << i;
    }
  }
}

TEST(FrameStore, GivesTheSameOpaqueColoursInEveryPixelFormatUnderEitherPolicy) {
  const std::vector<Stream> stream{encode_jpeg(coloured_bands(frame_width, frame_height))};
  const auto reference = test::decode_jpeg_rgb(stream[0]);
  // The first ten TurboJPEG writes as they are; the others are decoded in another layout and converted.
  const Uint32 formats[] = {
      SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_XBGR8888, SDL_PIXELFORMAT_RGBX8888, SDL_PIXELFORMAT_BGRX8888,
      SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRA8888,
      SDL_PIXELFORMAT_RGB24,    SDL_PIXELFORMAT_BGR24,    SDL_PIXELFORMAT_RGB565,   SDL_PIXELFORMAT_XRGB1555,
      SDL_PIXELFORMAT_ARGB4444,
  };
  for (const auto policy : policies) {
    for (const Uint32 format : formats) {
      SCOPED_TRACE(std::string(name_of(policy)) + ", " + SDL_GetPixelFormatName(format));
      const auto frames = decoded_store(spans_of(stream), format, policy);
      ASSERT_EQ(frames.size(), 1u);
      EXPECT_EQ(frames.at(0).surface().format->format, format);
      EXPECT_TRUE(shows(frames.at(0).surface(), reference));
      EXPECT_TRUE(is_opaque(frames.at(0)));
    }
  }
}

TEST(FrameStore, AFrameThatDoesNotDecodeFailsWithOneLineNamingItAndTheCallUnderEitherPolicy) {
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
  for (const auto policy : policies) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name_of(policy)) + ", " + c.what);
      const std::vector<Stream> streams{good, good, good, c.stream, good};
      try {
        (void)decoded_store(spans_of(streams), SDL_PIXELFORMAT_XRGB8888, policy);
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
}

TEST(FrameStore, DecodedAllNowEndsInTheFormatTheWindowTurnedOutToHave) {
  const DistinctFrames distinct(6);
  struct Case {
    Uint32 expected, actual;
  };
  const Case cases[] = {
      {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_XRGB8888},  // the usual case: both threads decode
      {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_ABGR8888},  // decoded again, straight into the other layout
      {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_BGR24},     // into three bytes a pixel
      {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_RGB565},    // decoded and converted
      {SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_XRGB8888},    // from converted frames to direct ones
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(SDL_GetPixelFormatName(c.expected)) + " expected, " +
                 SDL_GetPixelFormatName(c.actual) + " found");
    FrameStoreBuilder builder(spans_of(distinct.streams), c.expected, DecodingPolicy::all_now);
    const auto frames = builder.finish(c.actual);
    ASSERT_EQ(frames.size(), distinct.streams.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(frames.at(i).surface().format->format, c.actual);
      EXPECT_TRUE(shows(frames.at(i).surface(), distinct.references[i])) << "frame " << i;
    }
  }
}

TEST(FrameStore, DecodedAllNowNamesTheFirstFrameThatDoesNotDecode) {
  const auto good = encode_jpeg(coloured_bands(frame_width, frame_height));
  const Stream bad{'n', 'o'};
  std::vector<Stream> streams(40, good);
  streams[37] = bad;
  streams[5] = bad;
  streams[21] = bad;
  for (int run = 0; run < 5; ++run) {
    try {
      FrameStoreBuilder builder(spans_of(streams), SDL_PIXELFORMAT_XRGB8888, DecodingPolicy::all_now);
      (void)builder.finish(SDL_PIXELFORMAT_XRGB8888);
      ADD_FAILURE() << "decoded without a failure";
    } catch (const PresentationFailure& failure) {
      EXPECT_EQ(std::string(failure.what()).rfind("frame 5: ", 0), 0u) << failure.what();
    }
  }
}

// The pixels of each frame are first overwritten with a marker, which only a decoding replaces. The builder
// expects another format than the window has: frames left pending are decoded in the window's.
TEST(FrameStore, DecodedOnDemandLeavesEachFrameUntouchedUntilItIsAskedForOrAWaitHasTimeForIt) {
  const DistinctFrames distinct(5);
  FrameStoreBuilder builder(spans_of(distinct.streams), SDL_PIXELFORMAT_RGB565, DecodingPolicy::on_demand);
  FrameStore frames = builder.finish(SDL_PIXELFORMAT_XRGB8888);
  ASSERT_EQ(frames.size(), distinct.streams.size());
  constexpr unsigned char marker = 0x5A;
  const auto bytes_of = [](const FramePicture& frame) {
    SDL_Surface& surface = frame.surface();
    return std::span<unsigned char>(static_cast<unsigned char*>(surface.pixels),
                                    static_cast<std::size_t>(surface.pitch) * surface.h);
  };
  const auto untouched = [&](std::size_t index) {
    const auto bytes = bytes_of(frames.at(index));
    return std::all_of(bytes.begin(), bytes.end(), [](unsigned char byte) { return byte == marker; });
  };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames.at(i).surface().format->format, SDL_PIXELFORMAT_XRGB8888);
    EXPECT_TRUE(is_opaque(frames.at(i)));
    std::ranges::fill(bytes_of(frames.at(i)), marker);
  }

  const FramePicture& asked = frames.decoded(3);
  EXPECT_EQ(&asked, &frames.at(3));
  EXPECT_TRUE(shows(asked.surface(), distinct.references[3]));
  for (const std::size_t i : {0u, 1u, 2u, 4u})
    EXPECT_TRUE(untouched(i)) << "frame " << i << " decoded before it was asked for";
  ScriptedClock clock;
  frames.decode_pending_until(clock, clock.now());
  EXPECT_TRUE(untouched(0)) << "decoded in a wait with no time left";
  frames.decode_pending_until(clock, clock.now() + std::chrono::seconds(1));
  for (std::size_t i = 0; i < frames.size(); ++i)
    EXPECT_TRUE(shows(frames.at(i).surface(), distinct.references[i])) << "frame " << i;
}

}  // namespace
}  // namespace quillomat
