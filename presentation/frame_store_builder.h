#pragma once

#include <SDL.h>

#include <memory>
#include <span>

#include "presentation/frame_store.h"

namespace quillomat {

// When the frames are decoded.
enum class DecodingPolicy {
  // Every frame before the window takes them, on the caller's thread and a second one, which starts with the
  // builder so that it decodes while the caller starts the window system.
  all_now,
  // Each frame when it is first shown or, before that, in the waits between turns: the first frame is shown
  // after one frame's decoding instead of all of them.
  on_demand,
};

// The platform's policy, set in its folder's platform.cmake.
inline constexpr DecodingPolicy platform_decoding_policy = DecodingPolicy::QUILLOMAT_DECODING_POLICY;

// Builds the store of the frames, decoded in the window's pixel format by the policy given: started, where
// the policy decodes ahead, in the format the window is expected to have, while the caller goes on with
// something else, such as starting the window system; finished in the format the window turned out to have.
class FrameStoreBuilder {
 public:
  // Defined here, so that a program built for one policy, named by a constant, holds only that policy's code.
  FrameStoreBuilder(std::span<const std::span<const unsigned char>> streams, Uint32 expected_format,
                    DecodingPolicy policy)
      : decoding_(policy == DecodingPolicy::all_now ? decode_all_now(streams, expected_format)
                                                    : decode_on_demand(streams)) {}

  // The store, in `sdl_format`; once only. A frame that does not decode fails with a PresentationFailure
  // naming it: here, the first such frame, where every frame is decoded now; otherwise when it is decoded.
  [[nodiscard]] FrameStore finish(Uint32 sdl_format) { return decoding_->finish(sdl_format); }

  // A policy's work. Its end stops any thread it started, after the frame that thread is decoding.
  class Decoding {
   public:
    virtual ~Decoding() = default;
    virtual FrameStore finish(Uint32 sdl_format) = 0;
  };

 private:
  static std::unique_ptr<Decoding> decode_all_now(std::span<const std::span<const unsigned char>> streams,
                                                  Uint32 expected_format);
  static std::unique_ptr<Decoding> decode_on_demand(std::span<const std::span<const unsigned char>> streams);

  std::unique_ptr<Decoding> decoding_;
};

}  // namespace quillomat
