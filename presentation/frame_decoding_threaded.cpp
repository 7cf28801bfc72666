#include "presentation/frame_decoding.h"

#include <atomic>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "presentation/frame_decoder.h"
#include "presentation/presentation_failure.h"

namespace quillomat {

// What the threads share: the streams, the memory the frames go to, the next frame no thread has taken yet,
// and what went wrong with each frame. Each frame is decoded by exactly one thread, into its own part of
// the memory.
struct DecodingWork {
  DecodingWork(std::span<const std::span<const unsigned char>> streams, Uint32 sdl_format,
               int turbojpeg_format)
      : streams(streams),
        sdl_format(sdl_format),
        turbojpeg_format(turbojpeg_format),
        pitch(frame_width * SDL_BYTESPERPIXEL(sdl_format)),
        memory(streams.size(), static_cast<std::size_t>(pitch) * frame_height),
        failures(streams.size()) {}

  // Takes frames one at a time until none is left or a stop is asked for.
  void run(std::stop_token stop) noexcept {
    std::optional<FrameDecoder> decoder;
    for (std::size_t i = next++; i < streams.size() && !stop.stop_requested(); i = next++) {
      try {
        if (!decoder) decoder.emplace();
        decoder->decode_into(streams[i], memory.frame(i), pitch, turbojpeg_format, static_cast<int>(i));
      } catch (...) {
        failures[i] = std::current_exception();
      }
    }
  }

  // The frames as surfaces over the memory; run() must be over on every thread.
  FrameStore frames() {
    for (const auto& failure : failures)
      if (failure) std::rethrow_exception(failure);
    std::vector<FramePicture> pictures;
    pictures.reserve(streams.size());
    for (std::size_t i = 0; i < streams.size(); ++i) {
      SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormatFrom(memory.frame(i).data(), frame_width,
                                                               frame_height, SDL_BITSPERPIXEL(sdl_format),
                                                               pitch, sdl_format));
      if (!surface) fail_sdl_call("SDL_CreateRGBSurfaceWithFormatFrom");
      // A frame covers what lies beneath it: copied as it is, never blended.
      if (SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_NONE) != 0)
        fail_sdl_call("SDL_SetSurfaceBlendMode");
      pictures.emplace_back(std::move(surface));
    }
    return FrameStore(std::move(memory), std::move(pictures));
  }

  const std::span<const std::span<const unsigned char>> streams;
  const Uint32 sdl_format;
  const int turbojpeg_format;
  const int pitch;
  FrameMemory memory;
  std::atomic<std::size_t> next{0};
  std::vector<std::exception_ptr> failures;
};

// The desktop's share-out: a second thread decodes from the start, and finish() has the caller's thread join
// in.
struct BackgroundFrameDecoding::Work {
  explicit Work(std::span<const std::span<const unsigned char>> streams)
      : streams(streams.begin(), streams.end()) {}
  ~Work() { stop(); }
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;

  void start(Uint32 sdl_format);
  // Stops the second thread, after the frame it is decoding, and waits for it.
  void stop();
  FrameStore finish(Uint32 sdl_format);

  std::vector<std::span<const unsigned char>> streams;
  std::unique_ptr<DecodingWork> decoding;
  std::jthread worker;
};

BackgroundFrameDecoding::BackgroundFrameDecoding(std::span<const std::span<const unsigned char>> streams,
                                                 Uint32 expected_format)
    : work_(std::make_unique<Work>(streams)) {
  work_->start(expected_format);
}

BackgroundFrameDecoding::~BackgroundFrameDecoding() = default;

FrameStore BackgroundFrameDecoding::finish(Uint32 sdl_format) {
  return work_->finish(sdl_format);
}

void BackgroundFrameDecoding::Work::start(Uint32 sdl_format) {
  const auto direct = turbojpeg_format_for(sdl_format);
  if (!direct) return;
  decoding = std::make_unique<DecodingWork>(streams, sdl_format, *direct);
  try {
    worker = std::jthread([work = decoding.get()](std::stop_token stop) { work->run(std::move(stop)); });
  } catch (const std::system_error&) {
    // No second thread to be had: finish() decodes every frame on the caller's thread.
  }
}

void BackgroundFrameDecoding::Work::stop() {
  if (worker.joinable()) {
    worker.request_stop();
    worker.join();
  }
  decoding.reset();
}

FrameStore BackgroundFrameDecoding::Work::finish(Uint32 sdl_format) {
  if (!decoding || decoding->sdl_format != sdl_format) {
    stop();
    start(sdl_format);
  }
  if (decoding) {
    decoding->run({});
    if (worker.joinable()) worker.join();
    FrameStore frames = decoding->frames();
    decoding.reset();
    return frames;
  }
  return decode_frames_converted(streams, sdl_format);
}

}  // namespace quillomat
