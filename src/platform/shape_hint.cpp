// Registers MeshHint so scene and template files can give figures their look.
#include "platform/shape_hint.h"

#include "platform/registry.h"

namespace platform {

TARVOSH_COMPONENT(MeshHint, "MeshHint") {
  r.field("mesh", &MeshHint::mesh)
      .field("color", &MeshHint::color)
      .field("size", &MeshHint::size)
      .field("offset", &MeshHint::offset);
}

}  // namespace platform
