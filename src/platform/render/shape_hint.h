// How a scene object looks, as data: MeshHint names one of the window's primitive meshes
// (box, sphere, capsule, cylinder, cone, plane), its colour, its size and its offset in the
// object's axes. A figure is an object with several children, each with a MeshHint. The
// window draws every MeshHint of an active object; headless runs only read them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {

class Scene;

class MeshHint : public Component {
 public:
  // The primitives are unit sized and centred on the origin: box 1x1x1; sphere diameter 1;
  // capsule and cylinder diameter 1, height 2 along y; cone base diameter 1, height 1;
  // plane 1x1 in x/z facing up. `size` scales them and `offset` moves them.
  std::string mesh = "box";
  Vec3 color{0.7f, 0.7f, 0.7f};  // red, green, blue from 0 to 1
  Vec3 size{1, 1, 1};
  Vec3 offset;
  // What the face is made of: "" lets the scene's look decide (its `surface` for the map's
  // big boxes and planes, over 2.5 units across; plain colour for the rest), "plain",
  // "stone" or "rock".
  std::string surface;

  // An unknown mesh name is reported once, with the object's path, and draws as a box.
  void awake() override;

  // The mesh's world placement: the object's world matrix, then offset, then size.
  Mat4 model_matrix() const;

  static bool known_mesh(std::string_view name);
};

// Every enabled MeshHint on an active object of the scene, in scene order.
std::vector<const MeshHint*> visible_mesh_hints(const Scene& scene);

}  // namespace platform
