#pragma once

#include <stdexcept>
#include <string>

namespace quillomat {

// A failure of the window system or the decoder that ends the program: the message is one line naming the
// call that failed and its error.
class PresentationFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws a PresentationFailure naming the SDL call that just failed, with SDL's error text.
[[noreturn]] void fail_sdl_call(const std::string& call);

}  // namespace quillomat
