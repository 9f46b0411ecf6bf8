// A soldier spawn point: the first time the hero enters its volume it may ask the level
// manager for a soldier at the placement point named like it, with odds that grow with the
// mission number. It fires once per scene load. Leans on OnFootLevelManager and GameManager.
#pragma once

#include <vector>

#include "platform/core/object.h"

namespace platform {
class Collider;
}

namespace onfoot {

class spawner : public platform::Component {
 public:
  // Fields in the game's order, with their defaults.
  bool spawned = false;
  platform::ObjectRef gamemanager_obj;
  std::vector<platform::ObjectRef> Ai_check_point;

  void on_trigger_enter(platform::Collider& other) override;

  // The odds divisor for the current mission: one chance in maxvalue() per matching point.
  int maxvalue() const;
};

}  // namespace onfoot
