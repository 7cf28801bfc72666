#pragma once

#include <string>

namespace quillomat {

// Throws a PresentationFailure naming the SDL call that just failed, with SDL's error text.
[[noreturn]] void fail_sdl_call(const std::string& call);

}  // namespace quillomat
