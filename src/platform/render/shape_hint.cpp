// The MeshHint component: registration, the mesh-name check and the model matrix.
#include "platform/render/shape_hint.h"

#include <array>

#include "platform/core/log.h"
#include "platform/core/readout.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace platform {
namespace {

// The names awake() accepts, matched exactly and with case. Its error message spells the same list
// by hand, so change both together.
constexpr std::array<std::string_view, 6> kMeshes = {"box",      "sphere", "capsule",
                                                     "cylinder", "cone",   "plane"};

const ReadoutRegistration mesh_hint_readout([](const Component& c, nlohmann::json& out) {
  // The callback is handed a plain Component, so the cast picks out the MeshHints and leaves the
  // output of other types untouched.
  if (const auto* h = dynamic_cast<const MeshHint*>(&c)) {
    out["mesh"] = h->mesh;
  }
});

}  // namespace

bool MeshHint::known_mesh(std::string_view name) {
  for (std::string_view m : kMeshes) {
    if (m == name) return true;
  }
  return false;
}

void MeshHint::awake() {
  if (!known_mesh(mesh)) {
    log::error("MeshHint on '" + game_object().path() + "': unknown mesh '" + mesh +
               "' (box, sphere, capsule, cylinder, cone or plane); drawn as a box");
    // Overwriting the field makes later readers, the readout among them, see the box too.
    mesh = "box";
  }
}

Mat4 MeshHint::model_matrix() const {
  // Scaling applies first, so `offset` is not multiplied by `size`: with size 2 and offset 1 along
  // y, the box's top goes from 0.5 to 0.5 * 2 + 1 = 2.
  return game_object().world_matrix() * Mat4::translation(offset) * Mat4::scaling(size);
}

// The pointers refer to the scene's own components and last only as long as those do.
std::vector<const MeshHint*> visible_mesh_hints(const Scene& scene) {
  std::vector<const MeshHint*> out;
  scene.for_each([&](GameObject& o) {
    if (!o.active_in_hierarchy()) return;
    for (const auto* h : o.get_components<MeshHint>()) {
      if (h->enabled) out.push_back(h);
    }
  });
  return out;
}

TARVOSH_COMPONENT(MeshHint, "MeshHint") {
  r.field("mesh", &MeshHint::mesh)
      .field("color", &MeshHint::color)
      .field("size", &MeshHint::size)
      .field("offset", &MeshHint::offset)
      .field("surface", &MeshHint::surface);
}

}  // namespace platform
