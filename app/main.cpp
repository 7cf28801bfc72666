// Quillomat: plays the rendered frames of a mechanical assembly in one window, steered by keys and pointer.
#include <exception>

#include "app/run_outcome_report.h"
#include "player/quillomat.h"
#include "presentation/embedded_frames.h"
#include "presentation/frame_store_builder.h"
#include "presentation/quillomat_window.h"
#include "presentation/run_ended.h"
#include "presentation/session_bus.h"

int main() {
  try {
    quillomat::never_start_a_session_bus();
    // Where the platform decodes every frame before the first is shown, the decoding starts now and goes on
    // while the window system starts.
    quillomat::FrameStoreBuilder frames(quillomat::embedded_frame_streams(),
                                        quillomat::PlatformWindow::expected_layout,
                                        quillomat::platform_decoding_policy);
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
