#include "presentation/embedded_frames.h"

namespace quillomat {

// The streams are part of the program's data, in the one linear memory a web page gives it, which never
// shrinks: there are no pages to give back.
void release_embedded_frame_pages() {}

}  // namespace quillomat
