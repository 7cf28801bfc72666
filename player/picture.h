#pragma once

namespace quillomat {

// One decoded frame as the window holds it. What it is made of belongs to the platform that decoded it: the
// player only keeps references to it and hands them back to be shown.
class Picture {
 public:
  virtual ~Picture() = default;

 protected:
  Picture() = default;
  Picture(const Picture&) = default;
  Picture& operator=(const Picture&) = default;
};

}  // namespace quillomat
