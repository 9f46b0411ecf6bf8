// The catcher below the ground: a character (hero, soldier, ally) or a collectible item
// that falls through the map and hits it is put back at the respawn point. Leans on the
// engine's collision events.
#pragma once

#include "platform/core/object.h"

namespace platform {
struct Collision;
}

namespace onfoot {

class underground_fall : public platform::Component {
 public:
  platform::ObjectRef RespawnPoint;

  void on_collision_enter(platform::Collision& collision) override;
};

}  // namespace onfoot
