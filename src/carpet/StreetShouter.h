// A figure standing by the carpet maps' course: it shouts and switches to its attack clip
// while the carpet (the object tagged "Player") is inside its trigger volume, and stands
// idle again when the carpet has gone. It changes no game state. Leans on the engine's
// animator and audio source.
#pragma once

#include "platform/core/object.h"

namespace platform {
class Animator;
class AudioSource;
class Collider;
}  // namespace platform

namespace carpet {

class StreetShouter : public platform::Component {
 public:
  // Fields in the game's order; both are the figure's own, taken when the scene starts.
  platform::CompRef<platform::Animator> anim;
  platform::CompRef<platform::AudioSource> audio_enemy;

  void start() override;
  void on_trigger_enter(platform::Collider& other) override;
  void on_trigger_exit(platform::Collider& other) override;
};

}  // namespace carpet
