// The code centre's checks and the loading of its tables. A code is recognised only by
// exact equality with a table entry; nothing is computed from the typed text. Leans on
// nlohmann/json for the code file, platform/prefs for redemptions and platform/random.
#include "codes/CodeCenter.h"

#include <cstddef>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/services/prefs.h"
#include "state/GameManager.h"
#include "state/saved_keys.h"

namespace codes {
namespace {

using nlohmann::json;

// Parallel lists: missions_codes[i] opens mission equavalent_nu[i], and equvalent_diamonds[i] is
// the worth of both diamond_codes[i] and friend_codes[i]. The order of the mission codes matters
// too, as Is_Code_Correct() judges them by position.
struct Tables {
  std::vector<std::string> missions_codes;
  std::vector<int> equavalent_nu;
  std::vector<std::string> diamond_codes;
  std::vector<int> equvalent_diamonds;
  std::vector<std::string> friend_codes;
};

std::optional<std::vector<std::string>> string_list(const json& doc, const char* name,
                                                    std::string& problem) {
  // A missing name and a value of another type are both refused, but an empty list passes and
  // later simply matches no code.
  const auto it = doc.find(name);
  if (it == doc.end() || !it->is_array()) {
    problem = std::string("\"") + name + "\" is missing or not a list";
    return std::nullopt;
  }
  std::vector<std::string> out;
  for (std::size_t i = 0; i < it->size(); ++i) {
    const json& v = (*it)[i];
    // An empty entry would equal an empty typed text, so a single one refuses the whole list.
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
      problem =
          std::string("\"") + name + "\" entry " + std::to_string(i) + " is not a non-empty text";
      return std::nullopt;
    }
    out.push_back(v.get<std::string>());
  }
  return out;
}

// Whole numbers from `min` up that fit an int.
std::optional<std::vector<int>> int_list(const json& doc, const char* name, int min,
                                         std::string& problem) {
  const auto it = doc.find(name);
  if (it == doc.end() || !it->is_array()) {
    problem = std::string("\"") + name + "\" is missing or not a list";
    return std::nullopt;
  }
  std::vector<int> out;
  for (std::size_t i = 0; i < it->size(); ++i) {
    const json& v = (*it)[i];
    // The type test has to come first, since get() throws on a text and nothing here catches it.
    // Reading as long long lets the range test see 2147483648 and refuse it before the narrowing
    // to int; 5.0 is refused too, being a floating-point number in JSON terms.
    const bool fits = v.is_number_integer() && v.get<long long>() >= min &&
                      v.get<long long>() <= std::numeric_limits<int>::max();
    if (!fits) {
      problem = std::string("\"") + name + "\" entry " + std::to_string(i) +
                " is not a whole number of at least " + std::to_string(min);
      return std::nullopt;
    }
    out.push_back(v.get<int>());
  }
  return out;
}

// All or nothing: the first fault fills `problem` and gives nullopt, so the caller never gets
// half-filled tables.
std::optional<Tables> read_tables(const std::filesystem::path& file, std::string& problem) {
  std::string why;
  const std::optional<std::string> in = platform::read_file(file, &why);
  if (!in) {
    problem = "the file cannot be read: " + why;
    return std::nullopt;
  }
  json doc;
  try {
    doc = json::parse(*in);
  } catch (const json::exception& e) {
    problem = std::string("it is not valid JSON (") + e.what() + ")";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    problem = "it is not a JSON object";
    return std::nullopt;
  }
  auto missions = string_list(doc, "missionsCodes", problem);
  if (!missions) return std::nullopt;
  auto mission_numbers = int_list(doc, "Equavalent_nu", 1, problem);
  if (!mission_numbers) return std::nullopt;
  auto site = string_list(doc, "diamondCodes", problem);
  if (!site) return std::nullopt;
  auto amounts = int_list(doc, "EquvalentDiamonds", 1, problem);
  if (!amounts) return std::nullopt;
  auto friends = string_list(doc, "friendcode", problem);
  if (!friends) return std::nullopt;

  // The checks index the side tables by the position found in the code tables.
  if (missions->size() != mission_numbers->size()) {
    problem = "\"missionsCodes\" has " + std::to_string(missions->size()) +
              " entries but \"Equavalent_nu\" has " + std::to_string(mission_numbers->size());
    return std::nullopt;
  }
  if (site->size() != amounts->size() || friends->size() != amounts->size()) {
    problem = "\"diamondCodes\", \"friendcode\" and \"EquvalentDiamonds\" must be equally long (" +
              std::to_string(site->size()) + ", " + std::to_string(friends->size()) + ", " +
              std::to_string(amounts->size()) + ")";
    return std::nullopt;
  }
  return Tables{std::move(*missions), std::move(*mission_numbers), std::move(*site),
                std::move(*amounts), std::move(*friends)};
}

}  // namespace

void CodeCenter::load_tables() {
  if (loaded_) return;
  // Raised before the read, so a bad file is read and reported once and not again at every check;
  // reload_tables() lowers it to try anew.
  loaded_ = true;
  // Emptied before the read, so after a failed reload the earlier codes are gone as well and no
  // check can match.
  missionsCodes.clear();
  Equavalent_nu.clear();
  diamondCodes.clear();
  EquvalentDiamonds.clear();
  friendcode.clear();

  const std::filesystem::path file = platform::asset_path("codes/codes.json");
  std::string problem;
  std::optional<Tables> tables = read_tables(file, problem);
  if (!tables) {
    platform::log::error("codes: cannot load the code tables from " + file.string() + ": " +
                         problem + "; every code will be refused until the file is fixed");
    return;
  }
  missionsCodes = std::move(tables->missions_codes);
  Equavalent_nu = std::move(tables->equavalent_nu);
  diamondCodes = std::move(tables->diamond_codes);
  EquvalentDiamonds = std::move(tables->equvalent_diamonds);
  friendcode = std::move(tables->friend_codes);
}

void CodeCenter::reload_tables() {
  loaded_ = false;
  load_tables();
}

bool CodeCenter::Is_Code_Correct(const std::string& code) {
  load_tables();
  // Cleared first, so that a refused code leaves 0 here and not the mission of an earlier one.
  respond_mission_nu = 0;
  for (std::size_t p = 0; p < missionsCodes.size(); ++p) {
    if (missionsCodes[p] != code) continue;
    const int mission = Equavalent_nu[p];
    // Plain numbers open only missions already reached; special codes open any mission.
    // Position 100 (mission 1's special code) takes the progress check, which mission 1
    // always passes.
    const int reached = state::GameManager::reached_mission();
    // With mission 3 reached, a code for mission 5 at position 4 fails both tests, while one at
    // position 104 passes on its position alone. A failed entry does not end the search, so the
    // same text further down the table can still be accepted.
    if (p > 100 || reached >= mission) {
      respond_mission_nu = mission;
      return true;
    }
  }
  return false;
}

// `table` must be as long as EquvalentDiamonds, which is indexed by the position found. The
// redeemed mark is stored under the code's own text, so a code standing in both tables can be
// redeemed only once.
bool CodeCenter::redeem(const std::vector<std::string>& table, const std::string& code) {
  respond_diamond_value = 0;
  for (std::size_t p = 0; p < table.size(); ++p) {
    if (table[p] != code) continue;
    // The amount is reported even when the code is refused as already redeemed.
    respond_diamond_value = EquvalentDiamonds[p];
    // 0 also stands for a code with no mark yet. A stored number other than 0 and 1 ends in a
    // refusal too, after the rest of the table has been looked through.
    const int stored = platform::prefs().get_int(code, 0);
    if (stored == 1) return false;
    if (stored == 0) {
      platform::prefs().set_int(code, 1);
      return true;
    }
  }
  return false;
}

bool CodeCenter::Is_Diamond_SiteCode_Correct(const std::string& code) {
  // Has to come before redeem(), which searches the tables as they stand and does not load them.
  load_tables();
  return redeem(diamondCodes, code);
}

bool CodeCenter::Is_Diamond_FriendCode_Correct(const std::string& code) {
  load_tables();
  return redeem(friendcode, code);
}

std::string CodeCenter::created_Code_for_friends() {
  load_tables();
  if (friendcode.empty()) {
    platform::log::error("codes: no friend code to hand out, the code tables are empty");
    return {};
  }
  // Used as an index without a further check, so this relies on range() leaving out its upper
  // bound: with one entry only 0 is valid. The empty table has been turned away above.
  const int p = platform::random().range(0, static_cast<int>(friendcode.size()));
  const std::string code = friendcode[static_cast<std::size_t>(p)];
  platform::Prefs& store = platform::prefs();
  // Lives until the function returns, so it spans all three writes below.
  const platform::Prefs::Batch batch(store);
  store.set_string(state::keys::kFriendCode, code);
  // The same mark redeem() sets, so a code handed out from here is refused when typed in against
  // this same store.
  store.set_int(code, 1);
  store.set_int(state::keys::kCreatedCodeForFriends, 1);
  return code;
}

}  // namespace codes
