// The standing figure's reaction to the carpet.
#include "carpet/StreetShouter.h"

#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace carpet {

void man2_carpet_behaviour::start() {
  anim = game_object().get_component<platform::Animator>();
  audio_enmey = game_object().get_component<platform::AudioSource>();
}

void man2_carpet_behaviour::on_trigger_enter(platform::Collider& other) {
  if (other.game_object().tag != "Player") return;
  if (audio_enmey) audio_enmey->play();
  if (anim) {
    anim->set_bool("idle", false);
    anim->set_bool("attack", true);
  }
}

void man2_carpet_behaviour::on_trigger_exit(platform::Collider& other) {
  if (other.game_object().tag != "Player") return;
  if (anim) {
    anim->set_bool("attack", false);
    anim->set_bool("idle", true);
  }
}

TARVOSH_COMPONENT(man2_carpet_behaviour, "man2_carpet_behaviour") {}

}  // namespace carpet
