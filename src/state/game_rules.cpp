// The counters' rules: the in-memory record and the saved keys changed together.
#include "state/game_rules.h"

#include "platform/core/engine.h"
#include "platform/services/prefs.h"
#include "state/GameManager.h"
#include "state/counters.h"
#include "state/saved_keys.h"

namespace state {
namespace {

using Movement = GameManager::TraScene_Movement;

// Writes whatever the record holds now, so callers change Diamond_Count first.
void save_diamonds() {
  platform::prefs().set_int(keys::kDiamondCount, GameManager::Diamond_Count);
}

// The reason is stored before the load is requested, so it is already in place when the loading
// scene reads it.
void go_through_loading(Movement why) {
  GameManager::SceneMovement = why;
  platform::engine().load_scene("LoadingScene");
}

}  // namespace

std::int32_t diamonds() {
  return GameManager::Diamond_Count;
}

std::int32_t read_saved_diamonds() {
  // Overwrites the in-memory count; with no saved key it becomes 0.
  GameManager::Diamond_Count = platform::prefs().get_int(keys::kDiamondCount, 0);
  return GameManager::Diamond_Count;
}

// Once this has written the key, shown_diamonds() reads the store and no longer falls back to
// memory.
void settle_saved_diamonds() {
  read_saved_diamonds();
  save_diamonds();
}

void earn_diamonds(std::int32_t amount) {
  GameManager::Diamond_Count = saturating_add(GameManager::Diamond_Count, amount);
  save_diamonds();
}

bool spend_diamond() {
  // Tested before subtracting, so a count of 0 is neither lowered nor saved again.
  if (GameManager::Diamond_Count < 1) return false;
  GameManager::Diamond_Count -= 1;
  save_diamonds();
  return true;
}

std::int32_t shown_diamonds() {
  auto& prefs = platform::prefs();
  // has_key tells a saved 0 from a key never written, which the default of 0 alone could not.
  return prefs.has_key(keys::kDiamondCount) ? prefs.get_int(keys::kDiamondCount, 0)
                                            : GameManager::Diamond_Count;
}

// Saves the running total, so flight points gathered earlier are stored along with this amount.
void earn_points(std::int32_t amount) {
  earn_flight_points(amount);
  platform::prefs().set_int(keys::kMoney, GameManager::Player_Points);
}

void earn_flight_points(std::int32_t amount) {
  GameManager::Player_Points = saturating_add(GameManager::Player_Points, amount);
}

// Changes memory only; diamonds and the saved keys stay as they are.
void start_new_game() {
  GameManager::Life_Count = 3;
  GameManager::Player_Health = 100.0f;
  GameManager::Player_Points = 0;
}

std::int32_t lose_life() {
  GameManager::Life_Count = saturating_add(GameManager::Life_Count, -1);
  return GameManager::Life_Count;
}

void start_mission(std::int32_t mission) {
  GameManager::general_mission_number = mission;
  go_through_loading(Movement::From_MainMenu_to_Levels);
}

void win_mission() {
  // Must come before Save_Mission_Won(), which registers the current number: winning mission 4
  // makes it 5, and 5 is saved as reached.
  GameManager::general_mission_number = saturating_add(GameManager::general_mission_number, 1);
  GameManager::Save_Mission_Won();
  go_through_loading(Movement::From_Levels_to_Another_Level);
}

void end_game(GameEnd how) {
  go_through_loading(how == GameEnd::LivesLost ? Movement::From_Levels_to_MainMenu_GameOver
                                               : Movement::From_Levels_to_MainMenu_EndedByUser);
}

}  // namespace state
