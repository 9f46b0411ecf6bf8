// A prop that turns steadily about its own axes: direction times speed, in degrees per
// second about x, y and z. Leans on the engine's frame time.
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace onfoot {

class Rotator : public platform::Component {
 public:
  platform::Vec3 direction;
  float speed = 0;

  void update() override;
};

}  // namespace onfoot
