// The level manager of the two maps played on foot (the cave and the castle): on top of
// the mission every map shares (mission/LevelManager.h) it creates the soldiers the spawn
// points ask for, runs the hero's death with lives, retry and game over, and writes status
// lines. Leans on the game's rules (state/), the hero's components and the engine's template
// copies, timed sequences and random generator.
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

namespace onfoot {

class OnFootLevelManager : public mission::LevelManager {
 public:
  OnFootLevelManager();

  // Fields in the game's order, with its defaults; references and lists come from the scene.
  platform::CompRef<platform::Animator> Player_anim;
  std::string Player_Injury_clip_title = "hit";
  float dur_die = 4.6f;
  platform::ObjectRef txt_Log;
  // Where items and soldiers appear.
  std::vector<platform::ObjectRef> Ai_Patrol;
  std::vector<platform::Prefab> soldiers;
  std::vector<std::string> list_soldier_names_on_scene;

  void start() override;

  // Called by the spawn points with the index of one of Ai_Patrol.
  void instantiate_soldier_at(int position);

  // Called by the soldiers on every physics step while the hero's health is below 1;
  // only the first call of a death counts.
  void Player_Death();
  platform::Sequence Player_Death_And_Reset_Level();

  // With is_number the text goes onto the label as it is, never shaped.
  void Update_UI(platform::GameObject* obj, std::string_view txt_to_set, bool is_number);
  // Shows a status line for a while, then hides the label.
  platform::Sequence Write_Log(std::string TXT_string, float display_seconds);

 protected:
  const std::vector<platform::ObjectRef>& item_spots() const override { return Ai_Patrol; }
  platform::Sequence clear_last_mission() override;
  void reset_collection() override;
};

}  // namespace onfoot
