#pragma once

namespace quillomat {

// Thrown by the window when the user ends the run (Escape, a double click, a close request). It unwinds out
// of the playback loop to the program's entry, which lets the window close and exits with success. It is no
// error, so it derives from nothing an error handler would catch.
struct RunEnded {};

}  // namespace quillomat
