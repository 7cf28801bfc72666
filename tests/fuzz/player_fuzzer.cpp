// Arbitrary input to the player, from the first servicing of the fill on, against its invariants.
#include <cstddef>
#include <cstdint>

#include "fuzz_platform.h"
#include "player/quillomat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillomat::fuzzing::FuzzPlatform platform(data, size);
  quillomat::Quillomat form(platform);
  platform.watch(form);
  try {
    form.Form_Activate();
  } catch (const quillomat::fuzzing::FuzzPlatform::RunEnded&) {
  } catch (const quillomat::fuzzing::FuzzPlatform::RunOver&) {
  }
  return 0;
}
