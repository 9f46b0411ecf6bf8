// The wind over the carpet: a looping wind sound whose level follows the speed step the
// carpet flies at, silent while it stands, crashes or the game is frozen. Sits beside an
// AudioSource; leans on CarpetBehaviour of the carpet it names. The sound is the asset
// folder's `wind_sound` (a sound of assets/sounds/); an install without it flies quietly.
#pragma once

#include <string>

#include "platform/core/object.h"

namespace carpet {

class CarpetBehaviour;

class CarpetWind : public platform::Component {
 public:
  platform::ObjectRef Player_obj;
  std::string wind_sound = "wind";
  float top_volume = 0.8f;  // at the fastest step

  void start() override;
  void update() override;

  // The wind's level (0..1 of top_volume) at a slider step 0..10: nothing at the two
  // slowest steps, then rising evenly to the top.
  static float level_for_step(int step);
  // The slider step whose distance per frame is nearest to `forward_speed`.
  static int step_for_speed(float forward_speed);
  // Whether the carpet flies along its course now (the wind and the speed streaks follow
  // this): started, not stopped by the pause control, not crashed, the game not frozen.
  static bool flying(const CarpetBehaviour& flight);

 private:
  bool has_sound_ = false;
};

}  // namespace carpet
