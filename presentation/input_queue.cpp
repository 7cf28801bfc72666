#include "presentation/input_queue.h"

#include <utility>

namespace quillomat {

// The two lists trade places, so that a run that goes on allocates nothing once they have grown.
void InputQueue::deliver_to(WindowInput& input) {
  std::swap(arrived_, delivering_);
  arrived_.clear();
  for (const Arrival& arrival : delivering_) {
    switch (arrival.kind) {
      case Kind::typed:
        input.typed(arrival.code);
        break;
      case Kind::motion:
        input.pointer_moved(arrival.motion);
        break;
      case Kind::click:
        input.clicked();
        break;
      case Kind::double_click:
        input.double_clicked();
        break;
      case Kind::close:
        input.close_requested();
        break;
      case Kind::repaint:
        input.repaint_requested();
        break;
    }
  }
  delivering_.clear();
}

}  // namespace quillomat
