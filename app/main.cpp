// Quillomat: plays the rendered frames of a mechanical assembly in one window, steered by keys and pointer.
#include <exception>

#include "app/failure_report.h"
#include "player/quillomat.h"
#include "presentation/embedded_frames.h"
#include "presentation/frame_decoding.h"
#include "presentation/quillomat_window.h"
#include "presentation/run_ended.h"
#include "presentation/session_bus.h"

int main() {
  try {
    quillomat::never_start_a_session_bus();
    // The frames decode on a second thread while the window system starts; that thread is done before the
    // window is activated.
    quillomat::BackgroundFrameDecoding frames(quillomat::embedded_frame_streams(),
                                              quillomat::QuillomatWindow::expected_pixel_format);
    quillomat::QuillomatWindow window(frames);
    quillomat::release_embedded_frame_pages();
    quillomat::Quillomat form(window);
    window.show_window();
    form.Form_Activate();
  } catch (const quillomat::RunEnded&) {
    quillomat::report_run_ended();
    return 0;
  } catch (const std::exception& failure) {
    quillomat::report_failure(failure.what());
    return 1;
  }
}
