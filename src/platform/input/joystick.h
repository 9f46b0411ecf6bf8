// The on-screen virtual joystick: a round pad in a RectTransform that a finger (or the
// mouse) drags. While it is held it writes the "Horizontal" and "Vertical" axes and the
// class-level touched flag of Input; letting go sets both axes to 0 and clears the flag.
// The window's UI layer feeds it pointer positions in canvas units.
#pragma once

#include "platform/core/object.h"

namespace platform {

class VirtualJoystick : public Component {
 public:
  // Axes below this (as a fraction of the pad's radius) read as 0, so a resting thumb
  // does not creep the hero along.
  float dead_zone = 0.12f;

  // Touch-down at `dx`, `dy` canvas units from the pad's centre (y grows downwards, as on
  // the canvas); `radius` is the pad's radius in the same units.
  void press(float dx, float dy, float radius);
  void drag(float dx, float dy, float radius);
  void release();
  // Leaving the scene or losing the window mid-drag lets go too.
  void on_destroy() override;

  bool held() const { return held_; }
  // The knob's place in the pad, each axis -1..1 (y up), for drawing.
  float knob_x() const { return knob_x_; }
  float knob_y() const { return knob_y_; }

 private:
  bool held_ = false;
  float knob_x_ = 0, knob_y_ = 0;
};

}  // namespace platform
