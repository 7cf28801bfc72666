// The line an SDL call's failure ends the program with.
#include "presentation/desktop/sdl_call_failure.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "presentation/presentation_failure.h"

namespace quillomat {
namespace {

// Sets or clears SDL's error text, then has failure_of run fail_sdl_call and turn the
// PresentationFailure it throws into its message. A plain return would give "no failure", which
// matches neither expected line.
std::string failure_of(const std::string& call) {
  try {
    fail_sdl_call(call);
  } catch (const PresentationFailure& failure) {
    return failure.what();
  }
  return "no failure";
}

TEST(FailSdlCall, NamesTheCallWithSdlsErrorOrSaysThereIsNone) {
  SDL_SetError("%s", "No available video device");
  EXPECT_EQ(failure_of("SDL_CreateWindow"), "SDL_CreateWindow: No available video device");
  SDL_ClearError();
  EXPECT_EQ(failure_of("SDL_GetWindowSurface"), "SDL_GetWindowSurface failed, and SDL gave no reason");
}

}  // namespace
}  // namespace quillomat
