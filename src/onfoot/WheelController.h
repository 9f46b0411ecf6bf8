// A wheel (or any prop) that turns steadily about its own axes while it is switched on:
// rotateDirection times rotateSpeed, in degrees per second. Leans on the engine's frame time.
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace onfoot {

class WheelController : public platform::Component {
 public:
  platform::Vec3 rotateDirection;
  float rotateSpeed = 0;
  bool isRotating = false;

  void update() override;
};

}  // namespace onfoot
