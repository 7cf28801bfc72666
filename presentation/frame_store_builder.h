#pragma once

#include <memory>
#include <span>

#include "presentation/frame_store.h"
#include "presentation/raster.h"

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

// Builds the store of the frames, decoded in the window's pixel layout by the policy given: started, where
// the policy decodes ahead, in the layout the window is expected to have, while the caller goes on with
// something else, such as starting the window system; finished in the layout the window turned out to have.
class FrameStoreBuilder {
 public:
  // Defined here, so that a program built for one policy, named by a constant, holds only that policy's
  // code: the other policy's is left out where the linker drops what nothing calls, as WebAssembly's linker
  // always does and the Linux build asks of its linker (--gc-sections); the Windows program keeps it.
  FrameStoreBuilder(std::span<const std::span<const unsigned char>> streams, PixelLayout expected_layout,
                    DecodingPolicy policy)
      : decoding_(policy == DecodingPolicy::all_now ? decode_all_now(streams, expected_layout)
                                                    : decode_on_demand(streams)) {}

  // The store, in `layout`; once only. A frame that does not decode fails with a PresentationFailure
  // naming it: here, the first such frame, where every frame is decoded now; otherwise when it is decoded.
  [[nodiscard]] FrameStore finish(PixelLayout layout) { return decoding_->finish(layout); }

  // A policy's work. Its end stops any thread it started, after the frame that thread is decoding.
  class Decoding {
   public:
    virtual ~Decoding() = default;
    virtual FrameStore finish(PixelLayout layout) = 0;
  };

 private:
  static std::unique_ptr<Decoding> decode_all_now(std::span<const std::span<const unsigned char>> streams,
                                                  PixelLayout expected_layout);
  static std::unique_ptr<Decoding> decode_on_demand(std::span<const std::span<const unsigned char>> streams);

  std::unique_ptr<Decoding> decoding_;
};

}  // namespace quillomat
