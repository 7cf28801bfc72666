#pragma once

#include <memory>

#include "presentation/pending_frames.h"

namespace quillomat {

// Has the page's clock decode `frames` in its waits, before it gives the browser its thread: as many as fit
// before each wait's deadline, until all are decoded or `frames` is gone.
void decode_in_page_waits(std::weak_ptr<PendingFrames> frames);

}  // namespace quillomat
