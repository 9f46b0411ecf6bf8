// The code centre: the game's three fixed code tables (level codes, website reward codes,
// friend codes) and the checks the level panel and the diamond panel run on typed text.
// The tables come from assets/codes/codes.json; redemptions are saved keys (platform/prefs).
#pragma once

#include <string>
#include <vector>

namespace codes {

class CodeCenter {
 public:
  CodeCenter() = delete;

  // The mission of the level code accepted by the last Is_Code_Correct, or 0.
  static inline int respond_mission_nu = 0;
  // Level codes: positions 0-99 are "1".."100", positions 100-199 one special code per mission.
  static inline std::vector<std::string> missionsCodes;
  // The mission of each level code, by position: 1..100 twice.
  static inline std::vector<int> Equavalent_nu;
  // The amount of the website or friend code matched by the last check, or 0.
  static inline int respond_diamond_value = 0;
  // Website reward codes.
  static inline std::vector<std::string> diamondCodes;
  // Diamonds granted by website code p and by friend code p.
  static inline std::vector<int> EquvalentDiamonds;
  // Friend codes: each installation hands one of them to its friends.
  static inline std::vector<std::string> friendcode;

  // Whether `code` is a level code the player may use now; sets respond_mission_nu.
  static bool Is_Code_Correct(const std::string& code);
  // Whether `code` is a website code not yet redeemed here; records it as redeemed and sets
  // respond_diamond_value (also when it is refused as already redeemed).
  static bool Is_Diamond_SiteCode_Correct(const std::string& code);
  // The same for friend codes.
  static bool Is_Diamond_FriendCode_Correct(const std::string& code);
  // Picks this installation's friend code, saves it as "FriendCode" and marks it redeemed so
  // the player cannot claim their own code. Empty when the tables could not be loaded.
  static std::string created_Code_for_friends();

  // Fills the tables from the code file on first use; later calls do nothing. Every
  // operation above calls it; code that reads the tables directly calls it first.
  static void load_tables();
  // Reads the code file again (after the asset folder changed, in tests and tools).
  static void reload_tables();

 private:
  static bool redeem(const std::vector<std::string>& table, const std::string& code);
  static inline bool loaded_ = false;
};

}  // namespace codes
