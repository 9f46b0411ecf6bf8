// The level manager of the two maps flown on the carpet (the city and the winter map): on
// top of the mission every map shares (mission/LevelManager.h) it sets the carpet flying once
// the level card has gone, restarts the mission from its start point when a life is spent on
// the continue panel, and plays the riders' fall. Leans on the game's rules (state/), the
// carpet's components and the engine's template copies, timed sequences and random generator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mission/LevelManager.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/sequence.h"

namespace platform {
class Animator;
}

namespace carpet {

class CarpetLevelManager : public mission::LevelManager {
 public:
  CarpetLevelManager();

  // Scene-set fields in the game's order.
  platform::ObjectRef Player_on_Carpet;
  platform::ObjectRef Woman;
  platform::ObjectRef Carbet_obj;
  std::vector<platform::ObjectRef> Invent_Pos;
  // The manager's own.
  platform::CompRef<platform::Animator> Player_anim;
  platform::CompRef<platform::Animator> Woman_anim;
  float dur_fall = 2.0f;

  void start() override;

  // Called by the continue panel after it has taken a life.
  void Consume_a_Life();
  // The riders' fall, for the scene to bind; the flight itself never calls them.
  void Death_Action();
  platform::Sequence Player_Death_Animation();

  void Update_Ui_Text(platform::GameObject* ui_obj, std::string_view txt);
  void Update_UI(platform::GameObject* obj, std::string_view txt_to_set);

 protected:
  const std::vector<platform::ObjectRef>& item_spots() const override { return Invent_Pos; }
  void on_retry() override;
  void reset_collection() override;
  void after_card() override;
};

}  // namespace carpet
