// The game-state record: class-level fields that every scene shares for the life of the
// process (mission, transition kind, lives, health, points, the in-memory diamond count,
// a few flags and the two object-name tables), the mission-to-map rule and progress
// registration. Only this record and the saved keys outlive a scene.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace state {

class GameManager {
 public:
  enum class TraScene_Movement : std::int32_t {
    From_MainMenu_to_Levels = 0,
    From_Levels_to_Another_Level = 1,
    From_Levels_to_MainMenu_GameOver = 2,
    From_Levels_to_MainMenu_EndedByUser = 3,
  };

  // Fields in the game's own order, with their values at program start.
  static inline float Player_Health = 0.0f;
  static inline std::int32_t Player_Points = 0;
  static inline std::int32_t Life_Count = 0;
  static inline std::int32_t Diamond_Count = 0;
  static inline std::int32_t general_mission_number = 0;
  static inline std::int32_t inventory_wanted_in_this_mission = 0;
  static inline bool Player_is_Dead = false;
  static const std::array<std::string_view, 10> soldier_names_in_cave_game;
  static inline bool GAME_STARTED = false;
  static inline TraScene_Movement SceneMovement = TraScene_Movement::From_MainMenu_to_Levels;
  static inline bool is_Ally1_alive = false;
  static inline std::optional<std::string> Ally1_name;
  static inline bool z_Adpoint_is_loaded = false;

  // The map (1 to 4) on which a mission is played; 1 for a number outside 1..100.
  static std::int32_t GetScene_from_mission(std::int32_t mission_nu);
  // Records that mission `curr` has been started; never lowers the saved value.
  static void Register_Level(std::int32_t curr);
  // A mission won: `general_mission_number` is already the next one. Saves the points
  // ("Money") and registers the next mission in one commit, so that no stop of the
  // program can keep the one without the other.
  static void Save_Mission_Won();
  // The highest mission the player may open from the menu: the saved value, but never
  // below the four missions that are open from the first start (a saved 0 or a negative
  // number must not lock the level buttons and the level code "1").
  static std::int32_t reached_mission();

  // --- test aids and tools ---
  // Back to the values at program start.
  static void reset();
  // The record's fields by name, as text ("Player_Health" -> "100"), for play scripts.
  static std::vector<std::string_view> field_names();
  static std::optional<std::string> field_text(std::string_view field);
  // False when the field is unknown or the value does not parse.
  static bool set_field_text(std::string_view field, std::string_view value);
};

// A component whose only operation ends the application; a scene control may call it.
class ApplicationManager : public platform::Component {
 public:
  void Quit();
};

}  // namespace state
