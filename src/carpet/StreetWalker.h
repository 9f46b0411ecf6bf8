// A street walker of the carpet maps: walks a loop of waypoints like the on-foot civilians,
// and when the carpet (the object tagged "Player") comes into its trigger volume it shouts,
// switches to its attack clip and runs at a target point; when the carpet has gone it goes
// back to its loop. It changes no game state. Leans on onfoot/walker.h for the walk and on
// the engine's agent, motor, animator and audio source.
#pragma once

#include <vector>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {
class Animator;
class AudioSource;
class Collider;
class NavMeshAgent;
class ThirdPersonCharacter;
}  // namespace platform

namespace carpet {

class StreetWalker : public platform::Component {
 public:
  // Fields in the game's order, with its defaults.
  std::vector<platform::ObjectRef> points;
  float speed = 7.0f;
  platform::ObjectRef Target;
  int destPoint = 0;
  bool onstart_completed = false;
  platform::CompRef<platform::NavMeshAgent> agent;
  platform::CompRef<platform::ThirdPersonCharacter> character;
  platform::CompRef<platform::Animator> anim;
  bool start_chase = false;
  platform::CompRef<platform::AudioSource> audio_enemy;

  void start() override;
  void update() override;
  void on_trigger_enter(platform::Collider& other) override;
  void on_trigger_exit(platform::Collider& other) override;

  // Heads for the next waypoint of the loop.
  void GotoNextPoint();
  platform::Sequence Starting();
};

}  // namespace carpet
