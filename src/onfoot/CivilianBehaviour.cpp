// The civilian's start-up and waypoint walk.
#include "onfoot/CivilianBehaviour.h"

#include "onfoot/walker.h"
#include "platform/animation/animator.h"
#include "platform/core/registry.h"

namespace onfoot {

void CivilianBehaviour::start() {
  start_sequence(Starting());
}

platform::Sequence CivilianBehaviour::Starting() {
  // Agent and motor are fetched before the wait, so update() can already drive them while
  // onstart_completed is still false.
  agent = game_object().get_component<platform::NavMeshAgent>();
  if (agent) set_up_walker_agent(*agent);
  character = game_object().get_component<platform::ThirdPersonCharacter>();
  co_await platform::wait_seconds(0.01);
  anim = game_object().get_component<platform::Animator>();
  onstart_completed = true;
}

void CivilianBehaviour::update() {
  if (!agent) return;
  // Until the start-up sequence has finished, only the choice of waypoints is held back; the motor
  // is driven on every frame that has an agent, including the one that picks a new point.
  if (reached_waypoint(*agent) && onstart_completed) GotoNextPoint();
  drive_motor_from_agent(*agent, character.get());
}

void CivilianBehaviour::GotoNextPoint() {
  head_for_next_point(agent.get(), speed, points, destPoint);
}

TARVOSH_COMPONENT(CivilianBehaviour, "CivilianBehaviour") {
  r.field("points", &CivilianBehaviour::points)
      .field("speed", &CivilianBehaviour::speed)
      .field("destPoint", &CivilianBehaviour::destPoint);
}

}  // namespace onfoot
