// Tests of the code centre against the shipped code file: the forms and amounts of the
// tables, level codes under saved progress, one-time redemption of website and friend codes,
// and a broken code file. Each test saves into its own preference file in a temp folder.
#include "codes/CodeCenter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/services/prefs.h"
#include "state/saved_keys.h"

namespace {

namespace fs = std::filesystem;
using codes::CodeCenter;

// Gives each test an empty preference store of its own, installed as the global one, with the
// shipped tables loaded. The tables are static members of CodeCenter and outlive the fixture, so a
// test that replaces them has to load the shipped ones again before it ends.
class CodeCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::log::set_echo(false);
    platform::log::clear();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep tests that run at the same time out of each other's folders;
    // the removal below clears what an earlier run with the same id may have left.
    dir_ = fs::temp_directory_path() /
           ("tarvosh_codes_" + std::to_string(getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    prefs_ = std::make_unique<platform::Prefs>(dir_ / "prefs.sqlite3");
    platform::install_prefs(prefs_.get());
    CodeCenter::load_tables();
    // The tests index the tables by fixed positions, so a failed load has to stop here; a fatal
    // failure in SetUp keeps the test body from running.
    ASSERT_EQ(CodeCenter::missionsCodes.size(), 200u) << "shipped code file not loaded";
  }
  void TearDown() override {
    // Uninstalled before the reset, so the global pointer never refers to a destroyed store.
    platform::install_prefs(nullptr);
    prefs_.reset();
    platform::log::set_echo(true);
    // With an error code the removal does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static bool in_any_table(const std::string& text) {
    for (const auto* table :
         {&CodeCenter::missionsCodes, &CodeCenter::diamondCodes, &CodeCenter::friendcode}) {
      if (std::find(table->begin(), table->end(), text) != table->end()) return true;
    }
    return false;
  }

  fs::path dir_;
  std::unique_ptr<platform::Prefs> prefs_;
};

TEST_F(CodeCenterTest, TablesHaveTheirFormsAndShareNoText) {
  // The forms differ in their middle: "1A#1" for a special level code, "1#A1" for a website code,
  // "1A1" for a friend code. regex_match has to cover the whole text, so stray characters at
  // either end fail.
  const std::regex special("[0-9]{1,3}[A-Z][[:punct:]][0-9]{1,3}");
  const std::regex website("[0-9]{1,3}[[:punct:]][A-Z][0-9]{1,3}");
  const std::regex friends("[0-9]{1,3}[A-Z][0-9]{1,3}");

  ASSERT_EQ(CodeCenter::Equavalent_nu.size(), 200u);
  for (std::size_t p = 0; p < 200; ++p) {
    const std::string& code = CodeCenter::missionsCodes[p];
    if (p < 100) {
      EXPECT_EQ(code, std::to_string(p + 1)) << p;
    } else {
      EXPECT_TRUE(std::regex_match(code, special)) << p << ": " << code;
    }
    // Both halves run through missions 1 to 100: position 10 holds the plain code and position 110
    // the special code of mission 11.
    EXPECT_EQ(CodeCenter::Equavalent_nu[p], static_cast<int>(p % 100) + 1) << p;
  }
  ASSERT_EQ(CodeCenter::diamondCodes.size(), 200u);
  ASSERT_EQ(CodeCenter::friendcode.size(), 200u);
  for (const std::string& code : CodeCenter::diamondCodes) {
    EXPECT_TRUE(std::regex_match(code, website)) << code;
  }
  for (const std::string& code : CodeCenter::friendcode) {
    EXPECT_TRUE(std::regex_match(code, friends)) << code;
  }

  // Distinct within each table and across all three: every text means exactly one thing.
  std::set<std::string> all;
  // One set takes in the three tables in turn and must grow by 200 each time; a text repeated
  // within a table or across two of them leaves it short.
  all.insert(CodeCenter::missionsCodes.begin(), CodeCenter::missionsCodes.end());
  EXPECT_EQ(all.size(), 200u);
  all.insert(CodeCenter::diamondCodes.begin(), CodeCenter::diamondCodes.end());
  EXPECT_EQ(all.size(), 400u);
  all.insert(CodeCenter::friendcode.begin(), CodeCenter::friendcode.end());
  EXPECT_EQ(all.size(), 600u);
}

TEST_F(CodeCenterTest, AmountsHaveTheirDistribution) {
  const std::vector<int>& amounts = CodeCenter::EquvalentDiamonds;
  ASSERT_EQ(amounts.size(), 200u);
  EXPECT_EQ(amounts[58], 1000);
  EXPECT_EQ(amounts[104], 100);
  std::map<int, int> count;
  // The two outliers, checked above, are left out, and the other 198 amounts are tallied by value.
  for (std::size_t p = 0; p < amounts.size(); ++p) {
    if (p != 58 && p != 104) ++count[amounts[p]];
  }
  std::map<int, int> expected;
  // 8 values of 20 entries and 2 of 19 make 160 + 38 = 198.
  for (int v = 1; v <= 8; ++v) expected[v] = 20;
  expected[9] = 19;
  expected[10] = 19;
  EXPECT_EQ(count, expected);
}

TEST_F(CodeCenterTest, LevelCodesFollowSavedProgress) {
  auto special = [](int mission) {
    // Special codes fill positions 100 to 199, so mission 1 is at 99 + 1 = 100 and mission 100 at
    // 199.
    return CodeCenter::missionsCodes[static_cast<std::size_t>(99 + mission)];
  };
  struct Case {
    std::string code;
    int mission;  // 0: refused
  };
  // With mission 10 saved, plain codes open missions 1 to 10 and "11" is refused, while special
  // codes ignore progress, so mission 57 opens. "07" is refused although it reads as 7: the text
  // itself has to match.
  const std::vector<Case> with_ten_reached = {
      {"7", 7},        {"10", 10},        {"1", 1},          {"11", 0},           {"100", 0},
      {"0", 0},        {"101", 0},        {"-1", 0},         {"07", 0},           {special(1), 1},
      {special(2), 2}, {special(11), 11}, {special(57), 57}, {special(100), 100},
  };
  prefs_->set_int(state::keys::kMaxMissionNumber, 10);
  for (const Case& c : with_ten_reached) {
    // A leftover result from an earlier accepted code must not leak into a refusal.
    ASSERT_TRUE(CodeCenter::Is_Code_Correct("1"));
    EXPECT_EQ(CodeCenter::Is_Code_Correct(c.code), c.mission != 0) << c.code;
    EXPECT_EQ(CodeCenter::respond_mission_nu, c.mission) << c.code;
  }

  // Nothing saved yet: missions 1 to 4 are open from the first start.
  prefs_->set_string(state::keys::kMaxMissionNumber, "not an int");
  // The key now holds a string where a number is expected, which counts as no progress and leaves
  // the limit at 4.
  EXPECT_TRUE(CodeCenter::Is_Code_Correct("4"));
  EXPECT_FALSE(CodeCenter::Is_Code_Correct("5"));
  EXPECT_TRUE(CodeCenter::Is_Code_Correct(special(5)));
  EXPECT_EQ(CodeCenter::respond_mission_nu, 5);
  // Nor does a saved 0 or a negative number close them.
  for (const int saved : {0, -3, INT_MIN}) {
    SCOPED_TRACE(saved);
    prefs_->set_int(state::keys::kMaxMissionNumber, saved);
    EXPECT_TRUE(CodeCenter::Is_Code_Correct("1"));
    EXPECT_EQ(CodeCenter::respond_mission_nu, 1);
    EXPECT_TRUE(CodeCenter::Is_Code_Correct("4"));
    EXPECT_FALSE(CodeCenter::Is_Code_Correct("5"));
  }
  // Level codes can be used again and again and leave no key behind.
  EXPECT_TRUE(CodeCenter::Is_Code_Correct(special(5)));
  EXPECT_FALSE(prefs_->has_key(special(5)));
  EXPECT_FALSE(prefs_->has_key("4"));
}

TEST_F(CodeCenterTest, WebsiteAndFriendCodesAreRedeemedOnce) {
  struct Case {
    const char* table;
    std::string code;
    int amount;
    // A pointer to the check lets both kinds of code run through the same steps.
    bool (*check)(const std::string&);
  };
  // Website and friend codes share one amount list by position, so position 58 pays 1000 and
  // position 104 pays 100 in either table.
  const std::vector<Case> cases = {
      {"website", CodeCenter::diamondCodes[58], 1000, &CodeCenter::Is_Diamond_SiteCode_Correct},
      {"website", CodeCenter::diamondCodes[3], CodeCenter::EquvalentDiamonds[3],
       &CodeCenter::Is_Diamond_SiteCode_Correct},
      {"friend", CodeCenter::friendcode[104], 100, &CodeCenter::Is_Diamond_FriendCode_Correct},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.code);
    EXPECT_TRUE(c.check(c.code));
    EXPECT_EQ(CodeCenter::respond_diamond_value, c.amount);
    // The code's own text is the key of its redemption mark, stored as the integer 1.
    const auto row = prefs_->row(c.code);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->kind, "int");
    EXPECT_EQ(row->value, "1");

    EXPECT_FALSE(c.check(c.code));
    // A used code is refused but still reports its amount, whereas an unknown one reports 0.
    // Callers therefore have to go by the returned bool and not by the amount.
    EXPECT_EQ(CodeCenter::respond_diamond_value, c.amount);
    // Redemption survives a restart of the game.
    platform::install_prefs(nullptr);
    // The store is closed and opened again on the same file, so the refusal below rests on what
    // was written to disk.
    prefs_.reset();
    prefs_ = std::make_unique<platform::Prefs>(dir_ / "prefs.sqlite3");
    platform::install_prefs(prefs_.get());
    EXPECT_FALSE(c.check(c.code));
  }

  // A code belongs to its own panel: a website code typed as a friend code is unknown.
  const std::string site = CodeCenter::diamondCodes[10];
  EXPECT_FALSE(CodeCenter::Is_Diamond_FriendCode_Correct(site));
  EXPECT_EQ(CodeCenter::respond_diamond_value, 0);
  EXPECT_FALSE(prefs_->has_key(site));

  // A saved mark that is neither 0 nor 1 is not ours to overwrite: the code stays refused.
  const std::string odd = CodeCenter::diamondCodes[20];
  prefs_->set_int(odd, 2);
  EXPECT_FALSE(CodeCenter::Is_Diamond_SiteCode_Correct(odd));
  EXPECT_EQ(prefs_->get_int(odd), 2);
}

TEST_F(CodeCenterTest, OwnFriendCodeIsHandedOutAndCannotBeRedeemedHere) {
  platform::random().seed(12345);
  std::set<std::string> handed_out;
  for (int i = 0; i < 5; ++i) {
    const std::string code = CodeCenter::created_Code_for_friends();
    const auto& table = CodeCenter::friendcode;
    // The position is needed as well as the match, because it leads to the code's amount.
    const auto at = std::find(table.begin(), table.end(), code);
    ASSERT_NE(at, table.end()) << code;
    EXPECT_EQ(prefs_->get_string(state::keys::kFriendCode), code);
    EXPECT_EQ(prefs_->get_int(state::keys::kCreatedCodeForFriends), 1);
    // This is the same mark a redemption leaves, which is why the player's own code is refused
    // below as already used, with its amount still reported.
    EXPECT_EQ(prefs_->get_int(code), 1);
    handed_out.insert(code);

    EXPECT_FALSE(CodeCenter::Is_Diamond_FriendCode_Correct(code));
    EXPECT_EQ(CodeCenter::respond_diamond_value,
              CodeCenter::EquvalentDiamonds[static_cast<std::size_t>(at - table.begin())]);
  }
  // Five draws must give at least two different codes; repeats among them are allowed.
  EXPECT_GT(handed_out.size(), 1u) << "the choice should not be fixed";
}

TEST_F(CodeCenterTest, TextThatIsNotExactlyACodeIsRefused) {
  const std::string site = CodeCenter::diamondCodes[0];
  const std::string buddy = CodeCenter::friendcode[0];
  // Position 110 is a special code, so it has a letter for lower() to change, which a plain number
  // would not.
  const std::string level = CodeCenter::missionsCodes[110];
  auto lower = [](std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  // Blank texts and padded plain codes; "7 " would open mission 7 if the check trimmed its input.
  std::vector<std::string> texts = {"", " ", "7 ", " 7", "\t3"};
  for (const std::string& code : {site, buddy, level}) {
    texts.push_back(lower(code));
    texts.push_back(" " + code);
    texts.push_back(code + " ");
    texts.push_back(code + "\n");
    texts.push_back(code.substr(1));
    texts.push_back(code.substr(0, code.size() - 1));
    texts.push_back(code + code);
  }
  // Opens all the plain level codes, so a refusal below comes from the text and not from missing
  // progress.
  prefs_->set_int(state::keys::kMaxMissionNumber, 100);
  for (const std::string& text : texts) {
    SCOPED_TRACE("[" + text + "]");
    // A shortened code may happen to be another real code; then it is not a wrong text.
    if (in_any_table(text)) continue;
    EXPECT_FALSE(CodeCenter::Is_Code_Correct(text));
    EXPECT_EQ(CodeCenter::respond_mission_nu, 0);
    EXPECT_FALSE(CodeCenter::Is_Diamond_SiteCode_Correct(text));
    EXPECT_EQ(CodeCenter::respond_diamond_value, 0);
    EXPECT_FALSE(CodeCenter::Is_Diamond_FriendCode_Correct(text));
    EXPECT_EQ(CodeCenter::respond_diamond_value, 0);
    // A refused text must leave no redemption mark under its own name.
    EXPECT_FALSE(prefs_->has_key(text));
  }
}

TEST_F(CodeCenterTest, ABrokenCodeFileRefusesEveryCodeWithoutCrashing) {
  // Copied now, because the reloads below replace the table it comes from.
  const std::string good_site = CodeCenter::diamondCodes[0];
  const fs::path assets = dir_ / "assets";
  const fs::path file = assets / "codes" / "codes.json";
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file at all
    const char* logged;
  };
  // Each row breaks the file at a different stage: opening, parsing, the type of a list, matching
  // lengths, and the range of an amount. The last row has matching lengths and fails only because
  // its amount is 0.
  const std::vector<Case> cases = {
      {"missing", nullptr, "cannot be opened"},
      {"not json", "{\"missionsCodes\": [\"1\",", "not valid JSON"},
      {"wrong type", R"({"missionsCodes": "1"})", "\"missionsCodes\" is missing or not a list"},
      {"lengths differ",
       R"({"missionsCodes": ["1", "2"], "Equavalent_nu": [1],
           "diamondCodes": ["1#A1"], "EquvalentDiamonds": [3], "friendcode": ["1A1"]})",
       "\"Equavalent_nu\" has 1"},
      {"zero amount",
       R"({"missionsCodes": ["1"], "Equavalent_nu": [1],
           "diamondCodes": ["1#A1"], "EquvalentDiamonds": [0], "friendcode": ["1A1"]})",
       "\"EquvalentDiamonds\" entry 0"},
  };
  const fs::path shipped = platform::asset_dir();
  platform::set_asset_dir(assets);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the folder so that no file from the row before is read again.
    fs::remove_all(assets);
    if (c.content != nullptr) {
      fs::create_directories(file.parent_path());
      // The temporary stream closes at the end of this statement, so the content is on disk before
      // the reload.
      std::ofstream(file) << c.content;
    }
    // Cleared so that the messages matched below come from this reload.
    platform::log::clear();
    CodeCenter::reload_tables();
    EXPECT_TRUE(platform::log::contains(file.string())) << c.name;
    EXPECT_TRUE(platform::log::contains(c.logged)) << platform::log::lines().back().text;

    EXPECT_FALSE(CodeCenter::Is_Code_Correct("1"));
    // This code was valid until the reload, so its refusal shows that the earlier tables are not
    // kept as a fallback.
    EXPECT_FALSE(CodeCenter::Is_Diamond_SiteCode_Correct(good_site));
    // The last two rows do list this code, yet it is refused: one bad list discards the whole
    // file, not just the entries at fault.
    EXPECT_FALSE(CodeCenter::Is_Diamond_SiteCode_Correct("1#A1"));
    // With no friend codes to choose from, the result is empty and neither friend key is saved.
    EXPECT_EQ(CodeCenter::created_Code_for_friends(), "");
    EXPECT_FALSE(prefs_->has_key(state::keys::kFriendCode));
    EXPECT_FALSE(prefs_->has_key(state::keys::kCreatedCodeForFriends));
  }
  // The asset folder and the tables outlast this test, so both are put back for tests that run
  // later in the same process.
  platform::set_asset_dir(shipped);
  CodeCenter::reload_tables();
  EXPECT_EQ(CodeCenter::friendcode.size(), 200u);
}

}  // namespace
