// The game-state record, its constant tables and its two operations.
#include "state/GameManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/services/prefs.h"
#include "state/saved_keys.h"

namespace state {
namespace {

// The mission table holds 1..100 in order; the map table 1, 2, 3, 4 repeated 25 times.
struct MissionTables {
  // Parallel arrays: missions[i] is played on maps[i], so both must keep the same length and
  // order.
  std::array<std::int32_t, 100> missions{};
  std::array<std::int32_t, 100> maps{};
  MissionTables() {
    for (int i = 0; i < 100; ++i) {
      missions[static_cast<std::size_t>(i)] = i + 1;
      // Index 4 (mission 5) gives 4 % 4 + 1 = 1, and index 99 (mission 100) gives 99 % 4 + 1 = 4.
      maps[static_cast<std::size_t>(i)] = (i % 4) + 1;
    }
  }
};

// Built on the first call and shared, unchanged, by later ones.
const MissionTables& mission_tables() {
  static const MissionTables t;
  return t;
}

// field_text() returns these spellings and set_field_text() matches against them, so changing one
// changes what play scripts must write.
const char* movement_name(GameManager::TraScene_Movement m) {
  switch (m) {
    case GameManager::TraScene_Movement::From_MainMenu_to_Levels:
      return "From_MainMenu_to_Levels";
    case GameManager::TraScene_Movement::From_Levels_to_Another_Level:
      return "From_Levels_to_Another_Level";
    case GameManager::TraScene_Movement::From_Levels_to_MainMenu_GameOver:
      return "From_Levels_to_MainMenu_GameOver";
    case GameManager::TraScene_Movement::From_Levels_to_MainMenu_EndedByUser:
      return "From_Levels_to_MainMenu_EndedByUser";
  }
  // Reached only by a value that is none of the enumerators.
  return "From_MainMenu_to_Levels";
}

// Gives the shortest text that reads back as the same float: 100.0f becomes "100", not
// "100.000000".
std::string float_text(float f) {
  char buf[32];
#ifdef __EMSCRIPTEN__
  // The browser build's C++ library has no to_chars for floats: the fewest digits that
  // read back as the same float.
  for (int digits = 1; digits <= 9; ++digits) {
    // Nine significant digits identify any finite float, so the loop need go no further; 0.1f
    // already stops at one digit.
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
    if (std::strtof(buf, nullptr) == f) break;
  }
  return buf;
#else
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  // to_chars writes no terminating zero, so the string is built from the range up to `end`.
  return ec == std::errc() ? std::string(buf, end) : std::to_string(f);
#endif
}

// The whole text must be a number: "12" passes, while "12x", " 12", "+12", empty text and a value
// beyond 32 bits return false.
bool parse_int(std::string_view v, std::int32_t& out) {
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && p == v.data() + v.size();
}

// Matching is case-sensitive, so "True" is refused. The comma expression assigns first and then
// returns true; on refusal `out` keeps its value.
bool parse_bool(std::string_view v, bool& out) {
  if (v == "true" || v == "1" || v == "yes") return out = true, true;
  if (v == "false" || v == "0" || v == "no") return out = false, true;
  return false;
}

}  // namespace

const std::array<std::string_view, 10> GameManager::soldier_names_in_cave_game = {
    "twoheaded", "Lion Warrior", "Orc",     "OneEye",  "Pirate1",
    "Pirate2",   "Pirate3",      "Pirate4", "Pirate5", "Pirate6"};

// Searches for the mission number and takes the map at the same index: mission 6 sits at index 5
// and gives map 2, while 0 or 101 matches nothing and falls through to 1.
std::int32_t GameManager::GetScene_from_mission(std::int32_t mission_nu) {
  const MissionTables& t = mission_tables();
  for (std::size_t i = 0; i < t.missions.size(); ++i) {
    if (t.missions[i] == mission_nu) return t.maps[i];
  }
  return 1;
}

// Compares with reached_mission(), not the raw key, so the floor of 4 applies: on an empty store
// mission 3 writes nothing and mission 5 writes 5.
void GameManager::Register_Level(std::int32_t curr) {
  if (reached_mission() < curr) platform::prefs().set_int(keys::kMaxMissionNumber, curr);
}

void GameManager::Save_Mission_Won() {
  platform::Prefs& store = platform::prefs();
  // Must be declared before the two writes and live until both are made, since it is what joins
  // them into one commit.
  const platform::Prefs::Batch batch(store);
  store.set_int(keys::kMoney, Player_Points);
  Register_Level(general_mission_number);
}

// The default covers a missing key; the max covers a stored value that is too low, so a saved 2
// still returns 4.
std::int32_t GameManager::reached_mission() {
  const int stored =
      platform::prefs().get_int(keys::kMaxMissionNumber, keys::kMaxMissionNumberDefault);
  return std::max(stored, keys::kMaxMissionNumberDefault);
}

// Touches memory only and leaves the saved keys alone. A field added to the record needs a line
// here too.
void GameManager::reset() {
  Player_Health = 0.0f;
  Player_Points = 0;
  Life_Count = 0;
  Diamond_Count = 0;
  general_mission_number = 0;
  inventory_wanted_in_this_mission = 0;
  Player_is_Dead = false;
  GAME_STARTED = false;
  SceneMovement = TraScene_Movement::From_MainMenu_to_Levels;
  is_Ally1_alive = false;
  Ally1_name.reset();
  z_Adpoint_is_loaded = false;
}

// These names must match the comparisons in field_text() and set_field_text(). The constant
// soldier table is not listed.
std::vector<std::string_view> GameManager::field_names() {
  return {"Player_Health",
          "Player_Points",
          "Life_Count",
          "Diamond_Count",
          "general_mission_number",
          "inventory_wanted_in_this_mission",
          "Player_is_Dead",
          "GAME_STARTED",
          "SceneMovement",
          "is_Ally1_alive",
          "Ally1_name",
          "z_Adpoint_is_loaded"};
}

// An empty optional means the field name is unknown; an Ally1_name that is not set reads as
// "absent" instead.
std::optional<std::string> GameManager::field_text(std::string_view f) {
  auto b = [](bool v) { return std::string(v ? "true" : "false"); };
  if (f == "Player_Health") return float_text(Player_Health);
  if (f == "Player_Points") return std::to_string(Player_Points);
  if (f == "Life_Count") return std::to_string(Life_Count);
  if (f == "Diamond_Count") return std::to_string(Diamond_Count);
  if (f == "general_mission_number") return std::to_string(general_mission_number);
  if (f == "inventory_wanted_in_this_mission") {
    return std::to_string(inventory_wanted_in_this_mission);
  }
  if (f == "Player_is_Dead") return b(Player_is_Dead);
  if (f == "GAME_STARTED") return b(GAME_STARTED);
  if (f == "SceneMovement") return std::string(movement_name(SceneMovement));
  if (f == "is_Ally1_alive") return b(is_Ally1_alive);
  if (f == "Ally1_name") return Ally1_name.value_or("absent");
  if (f == "z_Adpoint_is_loaded") return b(z_Adpoint_is_loaded);
  return std::nullopt;
}

bool GameManager::set_field_text(std::string_view f, std::string_view v) {
  if (f == "Player_Health") {
    // strtof needs zero-terminated text, which a string_view does not promise, hence the copy.
    std::string s(v);
    char* end = nullptr;
    float x = std::strtof(s.c_str(), &end);
    // Health is shown truncated to an int: a value no int holds (or NaN) is refused here
    // rather than converted out of range later.
    if (end == s.c_str() || *end != '\0' || !std::isfinite(x) || std::fabs(x) > 1e9f) {
      return false;
    }
    // Assigned only after every check, so refused text leaves the health as it was.
    Player_Health = x;
    return true;
  }
  if (f == "Player_Points") return parse_int(v, Player_Points);
  if (f == "Life_Count") return parse_int(v, Life_Count);
  if (f == "Diamond_Count") return parse_int(v, Diamond_Count);
  if (f == "general_mission_number") return parse_int(v, general_mission_number);
  if (f == "inventory_wanted_in_this_mission") {
    return parse_int(v, inventory_wanted_in_this_mission);
  }
  if (f == "Player_is_Dead") return parse_bool(v, Player_is_Dead);
  if (f == "GAME_STARTED") return parse_bool(v, GAME_STARTED);
  if (f == "is_Ally1_alive") return parse_bool(v, is_Ally1_alive);
  if (f == "z_Adpoint_is_loaded") return parse_bool(v, z_Adpoint_is_loaded);
  if (f == "Ally1_name") {
    // Any text is taken as a name, even an empty one, so only reset() brings back the unset state.
    Ally1_name = std::string(v);
    return true;
  }
  if (f == "SceneMovement") {
    // Accepts the name or its number: "2" and "From_Levels_to_MainMenu_GameOver" select the same
    // value. The bound must grow with the enumeration, or a new value could not be set.
    for (int i = 0; i < 4; ++i) {
      auto m = static_cast<TraScene_Movement>(i);
      if (v == movement_name(m) || v == std::to_string(i)) {
        SceneMovement = m;
        return true;
      }
    }
    return false;
  }
  return false;
}

void ApplicationManager::Quit() {
  platform::engine().quit();
}

TARVOSH_COMPONENT(ApplicationManager, "ApplicationManager") {
  r.handler("Quit", &ApplicationManager::Quit);
}

}  // namespace state
