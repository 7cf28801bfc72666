#pragma once

#include <stdexcept>

namespace quillomat {

// A failure of the window system or the decoder that ends the program: the message is one line naming the
// call that failed and its error.
class PresentationFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quillomat
