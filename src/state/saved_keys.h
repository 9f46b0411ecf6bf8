// The names of the keys the game saves in the preference store (platform/prefs.h), in one
// place so that every screen reads and writes the same spelling. Keys are case-sensitive.
// Besides these, each redeemed website or friend code is saved under its own text (int, 1).
#pragma once

#include <string_view>

namespace state::keys {

// int, default 0: the player's diamonds; saved at once on every change.
inline constexpr std::string_view kDiamondCount = "diamond_count";
// string, default "ENG": the current language, one of the 17 upper-case codes.
inline constexpr std::string_view kLanguageCode = "Language_Code";
// int, default 4 (kMaxMissionNumberDefault): the highest mission started or opened by a win.
inline constexpr std::string_view kMaxMissionNumber = "Max_mission_number";
inline constexpr int kMaxMissionNumberDefault = 4;
// int, written only (points at the last score change and at each mission won, together
// with the mission it opens); nothing reads it.
inline constexpr std::string_view kMoney = "Money";
// int, default 0: 1 pauses all game sound.
inline constexpr std::string_view kSoundConfig = "sound_config";
// int, default 0: 1 mutes the theme music.
inline constexpr std::string_view kMusicConfig = "music_config";
// string, default: the diamond panel's placeholder code: the code this installation shares.
inline constexpr std::string_view kFriendCode = "FriendCode";
// int, default 0: 1 once this installation's own friend code has been chosen.
inline constexpr std::string_view kCreatedCodeForFriends = "created_Code_for_friends";
// int, default 0: main-menu starts counted until the rate panel has been shown.
inline constexpr std::string_view kCountToRate = "count_to_rate";
// int, default 0: 1 once the rate panel has opened; it is never counted or shown again.
inline constexpr std::string_view kRatePanelShown = "rate_panel_shown";
// int, default 0: 1 once the player has used that control, so its first-time hint (a hand
// over it) never shows again: the on-foot joystick, punch and jump, the carpet's joystick
// and its speed slider.
inline constexpr std::string_view kHintJoystick = "hint_joystick";
inline constexpr std::string_view kHintPunch = "hint_punch";
inline constexpr std::string_view kHintJump = "hint_jump";
inline constexpr std::string_view kHintCarpetJoystick = "hint_carpet_joystick";
inline constexpr std::string_view kHintSpeedSlider = "hint_speed_slider";

}  // namespace state::keys
