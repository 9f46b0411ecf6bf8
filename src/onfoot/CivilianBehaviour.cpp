// The civilian's start-up and waypoint walk.
#include "onfoot/CivilianBehaviour.h"

#include "onfoot/walker.h"
#include "platform/animation/animator.h"
#include "platform/animation/character_motor.h"
#include "platform/core/registry.h"
#include "platform/navigation/nav_agent.h"

namespace onfoot {

void CivilianBehaviour::start() {
  start_sequence(Starting());
}

platform::Sequence CivilianBehaviour::Starting() {
  agent = game_object().get_component<platform::NavMeshAgent>();
  if (agent) set_up_walker_agent(*agent);
  character = game_object().get_component<platform::ThirdPersonCharacter>();
  co_await platform::wait_seconds(0.01);
  anim = game_object().get_component<platform::Animator>();
  onstart_completed = true;
}

void CivilianBehaviour::update() {
  if (!agent) return;
  if (!agent->path_pending() && agent->remaining_distance() < 0.5f && onstart_completed) {
    GotoNextPoint();
  }
  if (!character) return;
  bool walking = agent->remaining_distance() > agent->stopping_distance;
  character->Move(walking ? agent->desired_velocity() : platform::Vec3{}, false, false);
}

void CivilianBehaviour::GotoNextPoint() {
  if (agent) agent->speed = speed;
  if (points.empty()) return;
  const int count = static_cast<int>(points.size());
  // A scene may set destPoint past the end of the list; the walk goes on from the loop.
  destPoint = ((destPoint % count) + count) % count;
  platform::GameObject* point = points[static_cast<std::size_t>(destPoint)].get();
  if (point != nullptr && agent) agent->set_destination(point->position());
  destPoint = (destPoint + 1) % count;
}

TARVOSH_COMPONENT(CivilianBehaviour, "CivilianBehaviour") {
  r.field("points", &CivilianBehaviour::points)
      .field("speed", &CivilianBehaviour::speed)
      .field("destPoint", &CivilianBehaviour::destPoint);
}

}  // namespace onfoot
