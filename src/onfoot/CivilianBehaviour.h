// A civilian of the map scenes: walks a fixed loop of waypoints for ever and takes no part
// in fights or scoring. The carpet map's walking bystanders use the same walk. Leans on
// the engine's navigation agent, character motor and animator.
#pragma once

#include <vector>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {
class Animator;
class NavMeshAgent;
class ThirdPersonCharacter;
}  // namespace platform

namespace onfoot {

class CivilianBehaviour : public platform::Component {
 public:
  // Fields in the game's order, with its defaults.
  std::vector<platform::ObjectRef> points;
  float speed = 7.0f;
  int destPoint = 0;
  bool onstart_completed = false;
  platform::CompRef<platform::NavMeshAgent> agent;
  platform::CompRef<platform::ThirdPersonCharacter> character;
  platform::CompRef<platform::Animator> anim;

  void start() override;
  void update() override;

  // Sends the civilian to its next waypoint.
  void GotoNextPoint();
  platform::Sequence Starting();
};

}  // namespace onfoot
