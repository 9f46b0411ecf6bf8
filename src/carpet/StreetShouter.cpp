// The standing figure's reaction to the carpet.
#include "carpet/StreetShouter.h"

#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace carpet {

void StreetShouter::start() {
  // Either may be missing: the handlers test each by itself, so a figure without a sound still
  // attacks and one without an animator still shouts.
  anim = game_object().get_component<platform::Animator>();
  audio_enemy = game_object().get_component<platform::AudioSource>();
}

void StreetShouter::on_trigger_enter(platform::Collider& other) {
  if (other.game_object().tag != "Player") return;
  if (audio_enemy) audio_enemy->play();
  if (anim) {
    // The old flag goes down before the new one goes up, so the swap never has both set;
    // on_trigger_exit() keeps the same order.
    anim->set_bool("idle", false);
    anim->set_bool("attack", true);
  }
}

void StreetShouter::on_trigger_exit(platform::Collider& other) {
  if (other.game_object().tag != "Player") return;
  if (anim) {
    anim->set_bool("attack", false);
    anim->set_bool("idle", true);
  }
}

TARVOSH_COMPONENT(StreetShouter, "man2_carpet_behaviour") {}

}  // namespace carpet
