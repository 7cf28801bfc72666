#pragma once

#include "presentation/raster.h"

namespace quillomat {

class FramePicture;

// Draws the whole picture area onto the client: the sunken border and the inner area, which shows `current`
// or, before any frame is shown, the plain background.
void draw_picture_area(const Raster& client, const FramePicture* current);

// Draws a frame into the inner area, unscaled: frame pixel (c, r) lands on client pixel (2 + c, 2 + r), and
// what falls outside the visible inner area is clipped.
void draw_frame(const Raster& client, const FramePicture& frame);

// Draws the part `source` (in frame coordinates) of a frame at its place in the inner area, clipped to what
// the client shows; returns the client rectangle drawn.
Rect draw_frame_part(const Raster& client, const FramePicture& frame, const Rect& source);

}  // namespace quillomat
