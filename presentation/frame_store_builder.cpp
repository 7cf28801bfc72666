#include "presentation/frame_store_builder.h"

#include <atomic>
#include <cstddef>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "presentation/frame_decoder.h"
#include "presentation/frame_memory.h"
#include "presentation/pending_frames.h"

namespace quillomat {
namespace {

using Streams = std::vector<std::span<const unsigned char>>;

// The frames' pixels in one block of memory, frame after frame, in one pixel layout, whatever the policy.
struct FrameBlock {
  FrameBlock(std::size_t count, PixelLayout layout)
      : layout(layout),
        count(count),
        memory(count, static_cast<std::size_t>(frame_pitch(layout)) * frame_height) {}

  // The store of the frames over the memory, which it takes; its block stays where it is.
  FrameStore store(std::unique_ptr<PendingFrames> pending = nullptr) {
    std::vector<FramePicture> frames;
    frames.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
      frames.emplace_back(
          Raster{memory.frame(i).data(), frame_width, frame_height, frame_pitch(layout), layout});
    return FrameStore(std::move(memory), std::move(frames), std::move(pending));
  }

  PixelLayout layout;
  std::size_t count;
  FrameMemory memory;
};

// All now: the frames shared out between the caller's thread and a second one, which starts with it. Each
// thread takes the next frame no thread has taken yet, and decodes it into its own part of the block.
class SharedDecoding {
 public:
  SharedDecoding(std::span<const std::span<const unsigned char>> streams, PixelLayout layout)
      : streams_(streams), block_(streams.size(), layout), failures_(streams.size()) {
    try {
      second_thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      // No second thread to be had: the caller's thread decodes every frame in finish().
    }
  }
  // Stops the second thread after the frame it is decoding, and waits for it.
  ~SharedDecoding() {
    stopped_ = true;
    if (second_thread_.joinable()) second_thread_.join();
  }
  SharedDecoding(const SharedDecoding&) = delete;
  SharedDecoding& operator=(const SharedDecoding&) = delete;

  [[nodiscard]] PixelLayout layout() const { return block_.layout; }

  // The caller's thread takes what is left; then every frame is decoded, or the first failure thrown.
  FrameStore finish() {
    run();
    if (second_thread_.joinable()) second_thread_.join();
    for (const auto& failure : failures_)
      if (failure) std::rethrow_exception(failure);
    return block_.store();
  }

 private:
  // Takes frames one at a time until none is left or a stop is asked for.
  void run() noexcept {
    std::optional<FrameDecoder> decoder;
    for (std::size_t i = next_++; i < streams_.size() && !stopped_; i = next_++) {
      try {
        if (!decoder) decoder.emplace(block_.layout);
        decoder->decode(streams_[i], block_.memory.frame(i), static_cast<int>(i));
      } catch (...) {
        failures_[i] = std::current_exception();
      }
    }
  }

  const std::span<const std::span<const unsigned char>> streams_;
  FrameBlock block_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stopped_{false};
  std::vector<std::exception_ptr> failures_;  // of each frame
  std::thread second_thread_;
};

class AllNow final : public FrameStoreBuilder::Decoding {
 public:
  AllNow(std::span<const std::span<const unsigned char>> streams, PixelLayout expected_layout)
      : streams_(streams.begin(), streams.end()),
        started_(std::make_unique<SharedDecoding>(streams_, expected_layout)) {}

  FrameStore finish(PixelLayout layout) override {
    // Frames decoded ahead in another layout are of no use: decoded again in this one.
    if (started_->layout() != layout) {
      started_.reset();
      started_ = std::make_unique<SharedDecoding>(streams_, layout);
    }
    return std::exchange(started_, nullptr)->finish();
  }

 private:
  Streams streams_;
  std::unique_ptr<SharedDecoding> started_;
};

// On demand: every frame pending, decoded by the store when it is asked for.
class OnDemand final : public FrameStoreBuilder::Decoding {
 public:
  explicit OnDemand(std::span<const std::span<const unsigned char>> streams)
      : streams_(streams.begin(), streams.end()) {}

  FrameStore finish(PixelLayout layout) override {
    FrameBlock block(streams_.size(), layout);
    std::vector<std::span<unsigned char>> frames;
    frames.reserve(block.count);
    for (std::size_t i = 0; i < block.count; ++i)
      frames.push_back(block.memory.frame(i));
    auto pending = std::make_unique<PendingFrames>(
        block.count, [decoder = std::make_shared<FrameDecoder>(layout), streams = std::move(streams_),
                      frames = std::move(frames)](std::size_t index) {
          decoder->decode(streams[index], frames[index], static_cast<int>(index));
        });
    return block.store(std::move(pending));
  }

 private:
  Streams streams_;
};

}  // namespace

std::unique_ptr<FrameStoreBuilder::Decoding> FrameStoreBuilder::decode_all_now(
    std::span<const std::span<const unsigned char>> streams, PixelLayout expected_layout) {
  return std::make_unique<AllNow>(streams, expected_layout);
}

std::unique_ptr<FrameStoreBuilder::Decoding> FrameStoreBuilder::decode_on_demand(
    std::span<const std::span<const unsigned char>> streams) {
  return std::make_unique<OnDemand>(streams);
}

}  // namespace quillomat
