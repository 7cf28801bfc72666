// The window in a web page: the page's canvas, which the page hands the program (see page.js), and the page's
// keys and pointer through PageInput.
//
// The client area is a picture of the program's own in the canvas's byte order (R, G, B, A), put on the
// canvas through an ImageData over the program's memory. Only the parts that changed are put, so a turn
// costs what changed on screen. Every pixel is opaque: TurboJPEG and the picture area's fills write alpha as
// 255.
#include <memory>
#include <type_traits>

#include "presentation/picture_area.h"
#include "presentation/platform_window.h"
#include "presentation/presentation_failure.h"
#include "presentation/web/page_input.h"

// R, G, B, A in memory, as an ImageData holds its pixels.
const quillomat::PixelLayout quillomat::PlatformWindow::expected_layout = quillomat::PixelLayout::rgba;

// The canvas calls, in platform_window.library.js.
extern "C" {
int quillomat_open_canvas(const unsigned char* pixels, int width, int height);
void quillomat_put_on_canvas(const quillomat::Rect* rects, int count);
void quillomat_sleep_until_painted();
void quillomat_close_canvas();
void quillomat_tell_page_running();
}

namespace quillomat {
namespace {

// The page reads each rectangle as four 32-bit integers: x, y, w, h.
static_assert(std::is_standard_layout_v<Rect> && sizeof(Rect) == 4 * sizeof(std::int32_t));

constexpr int client_pitch = picture_area::client_width * bytes_per_pixel(PlatformWindow::expected_layout);

// The page's canvas, drawn on from `pixels` for as long as this lives; it keeps the last picture.
class Canvas {
 public:
  explicit Canvas(const unsigned char* pixels) {
    if (quillomat_open_canvas(pixels, picture_area::client_width, picture_area::client_height) == 0)
      throw PresentationFailure("the page has no 2D canvas to draw on");
  }
  ~Canvas() { quillomat_close_canvas(); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
};

}  // namespace

struct PlatformWindow::Parts {
  std::unique_ptr<unsigned char[]> pixels =
      std::make_unique<unsigned char[]>(static_cast<std::size_t>(client_pitch) * picture_area::client_height);
  Canvas canvas{pixels.get()};
  PageInput input;
};

PlatformWindow::PlatformWindow(std::string_view /*caption*/) : parts_(std::make_unique<Parts>()) {}

PlatformWindow::~PlatformWindow() = default;

Raster PlatformWindow::client() {
  return {parts_->pixels.get(), picture_area::client_width, picture_area::client_height, client_pitch,
          expected_layout};
}

// The page's display does not tell the program its rate.
std::chrono::nanoseconds PlatformWindow::refresh_period() const {
  return refresh_period_of(0);
}

// The canvas is on the page from the start, transparent until its first picture.
void PlatformWindow::show() {}

// The browser renders only while the program sleeps, and the fill that follows the first picture does not
// sleep: the program gives the browser its thread until the canvas shows the picture, or the first turns'
// pictures would replace it before it was ever seen.
void PlatformWindow::show_first_picture() {
  update();
  quillomat_sleep_until_painted();
}

void PlatformWindow::update() {
  const Rect whole{0, 0, picture_area::client_width, picture_area::client_height};
  update(std::span(&whole, 1));
}

void PlatformWindow::update(std::span<const Rect> parts) {
  quillomat_put_on_canvas(parts.data(), static_cast<int>(parts.size()));
}

// The page hands over the keys typed while the program started.
void PlatformWindow::take_input_from_now_on() {
  quillomat_tell_page_running();
}

void PlatformWindow::deliver_input(WindowInput& input) {
  parts_->input.deliver(input);
}

}  // namespace quillomat
