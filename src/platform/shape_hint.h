// How a figure looks, as data: a MeshHint on a child object names a simple shape (box,
// sphere, capsule, cylinder, cone or plane) with its colour, size and offset from the
// object. The window's renderer draws these; headless runs and tests only read them.
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/object.h"

namespace platform {

class MeshHint : public Component {
 public:
  std::string mesh = "box";  // "box", "sphere", "capsule", "cylinder", "cone" or "plane"
  Vec3 color{1, 1, 1};       // red, green, blue, each 0 to 1
  Vec3 size{1, 1, 1};        // extent along the object's x, y and z axes
  Vec3 offset;               // from the object's position, in its axes
};

}  // namespace platform
