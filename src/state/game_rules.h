// The game's rules for its counters, in one place: every change of the diamonds, the
// points, the lives and the mission goes through these functions, which change the
// in-memory record (GameManager) and the saved key together, so the two can never drift
// apart. Screens only read GameManager's fields; nothing outside src/state/ writes them
// or these saved keys (tests/layout_check.py says so on a file that does).
//
// Counters saturate at the 32-bit limits (state/counters.h). A scene change that a rule
// asks for goes through "LoadingScene", with GameManager::SceneMovement saying why.
#pragma once

#include <cstdint>

namespace state {

// --- diamonds (saved as "diamond_count" on every change) ---
std::int32_t diamonds();
// The saved count read into memory, as a scene does when it starts.
std::int32_t read_saved_diamonds();
// The same, and written back, so that a store without the key holds one from now on.
void settle_saved_diamonds();
void earn_diamonds(std::int32_t amount);
// Takes one diamond; false, and nothing taken, when there is none.
bool spend_diamond();
// What a diamond label shows while a video's reward may still arrive: the saved count
// (the reward is saved the moment it is paid), or the in-memory one before anything is saved.
std::int32_t shown_diamonds();

// --- points ---
// Points for a fight or a pickup, saved at once ("Money").
void earn_points(std::int32_t amount);
// Points earned while flying, every frame: kept in memory and saved with the mission won.
void earn_flight_points(std::int32_t amount);

// --- lives and the game ---
// A new game from the menu: three lives, full health, no points.
void start_new_game();
// One life spent; returns the lives left.
std::int32_t lose_life();
// Opens mission `mission` from the menu.
void start_mission(std::int32_t mission);
// The mission is won: the next one is saved as reached, with the points, and loads.
void win_mission();
enum class GameEnd { LivesLost, ByPlayer };
// Back to the main menu through the loading screen, which says "game over" when the lives
// are lost.
void end_game(GameEnd how);

}  // namespace state
