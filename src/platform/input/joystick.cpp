// The virtual joystick's axes: offset from the centre over the radius, clamped to the
// unit circle, with a dead zone; written to the engine's Input.
#include "platform/input/joystick.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace platform {

void VirtualJoystick::press(float dx, float dy, float radius) {
  held_ = true;
  drag(dx, dy, radius);
}

void VirtualJoystick::drag(float dx, float dy, float radius) {
  if (!held_) return;
  float x = radius > 0 ? dx / radius : 0;
  float y = radius > 0 ? -dy / radius : 0;  // screen down is stick back
  const float len = std::hypot(x, y);
  if (len > 1) {
    x /= len;
    y /= len;
  }
  knob_x_ = x;
  knob_y_ = y;
  const bool dead = len < dead_zone;
  if (has_engine()) engine().input().set_stick(dead ? 0 : x, dead ? 0 : y);
}

void VirtualJoystick::release() {
  if (!held_) return;
  held_ = false;
  knob_x_ = knob_y_ = 0;
  if (has_engine()) engine().input().release_stick();
}

void VirtualJoystick::on_destroy() {
  release();
}

TARVOSH_COMPONENT(VirtualJoystick, "VirtualJoystick") {
  r.field("dead_zone", &VirtualJoystick::dead_zone);
}

}  // namespace platform
