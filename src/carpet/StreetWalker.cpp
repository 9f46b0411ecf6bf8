// The street walker's start-up, waypoint walk and chase.
#include "carpet/StreetWalker.h"

#include "onfoot/walker.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace carpet {

void StreetWalker::start() {
  if (!Target) {
    platform::log::error("man1_carpet_behaviour on '" + game_object().name +
                         "': no Target set in the scene; it will not run when the carpet "
                         "comes (give it a Target object)");
  }
  start_sequence(Starting());
}

platform::Sequence StreetWalker::Starting() {
  agent = game_object().get_component<platform::NavMeshAgent>();
  if (agent) onfoot::set_up_walker_agent(*agent);
  character = game_object().get_component<platform::ThirdPersonCharacter>();
  co_await platform::wait_seconds(0.01);
  anim = game_object().get_component<platform::Animator>();
  audio_enemy = game_object().get_component<platform::AudioSource>();
  onstart_completed = true;
}

void StreetWalker::update() {
  if (!agent) return;
  // While the carpet is near, the walker keeps running at its target instead of the loop.
  if (onfoot::reached_waypoint(*agent) && onstart_completed && !start_chase) GotoNextPoint();
  onfoot::drive_motor_from_agent(*agent, character.get());
}

void StreetWalker::GotoNextPoint() {
  onfoot::head_for_next_point(agent.get(), speed, points, destPoint);
}

void StreetWalker::on_trigger_enter(platform::Collider& other) {
  if (other.game_object().tag != "Player") return;
  // The carpet may already be inside the volume before start-up has taken the animator and
  // the sound (the first physics step comes before the 0.01 s wait is over): the figure
  // takes its own then, so that it shouts and attacks like at any other entry.
  if (!anim) anim = game_object().get_component<platform::Animator>();
  if (!audio_enemy) audio_enemy = game_object().get_component<platform::AudioSource>();
  if (audio_enemy) audio_enemy->play();
  if (anim) {
    anim->set_bool("run", false);
    anim->set_bool("attack", true);
  }
  start_chase = true;
  // Where the target stands now; the walker does not follow it if it moves later.
  if (agent && Target) agent->set_destination(Target->position());
}

void StreetWalker::on_trigger_exit(platform::Collider& other) {
  if (other.game_object().tag != "Player") return;
  if (anim) {
    anim->set_bool("attack", false);
    anim->set_bool("run", true);
  }
  start_chase = false;
  GotoNextPoint();
}

TARVOSH_COMPONENT(StreetWalker, "man1_carpet_behaviour") {
  r.field("points", &StreetWalker::points)
      .field("speed", &StreetWalker::speed)
      .field("Target", &StreetWalker::Target)
      .field("destPoint", &StreetWalker::destPoint)
      .field("onstart_completed", &StreetWalker::onstart_completed)
      .field("start_chase", &StreetWalker::start_chase);
}

}  // namespace carpet
