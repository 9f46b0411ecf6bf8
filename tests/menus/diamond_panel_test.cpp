// The diamond panel on the real menu scene: the own friend code on first and later starts,
// code activation with its one-time rule, the rewarded-video button and sharing the code.
#include <gtest/gtest.h>

#include <string>

#include "codes/CodeCenter.h"
#include "localization/Localization.h"
#include "menu_fixture.h"
#include "platform/core/log.h"
#include "platform/services/device.h"
#include "state/DiamondRefresher.h"
#include "state/GameManager.h"
#include "state/saved_keys.h"

namespace {

namespace keys = state::keys;
using codes::CodeCenter;
using menus::MainMenuScript;

// Fixture for the tests below; each gets the fresh engine and preferences of MenuTest, and calls
// start_menu itself so that it can write saved keys before the scene reads them.
class DiamondPanel : public menus_testing::MenuTest {
 protected:
  // Opens the panel through the controller's own handler, so start_menu must have run. A failed
  // assertion here ends only this helper, not the calling test.
  void open_panel() {
    menu().Main_B_getmorediamonds();
    ASSERT_TRUE(shown("morediamond_panel"));
  }
};

TEST_F(DiamondPanel, FirstStartShowsTheNewOwnCodeOneFrameLater) {
  start_menu();
  // The code is already saved when the load returns; only its label waits for the next frame,
  // hence the empty text below.
  const std::string created = prefs().get_string(keys::kFriendCode);
  ASSERT_FALSE(created.empty());
  EXPECT_EQ(prefs().get_int(keys::kCreatedCodeForFriends), 1);
  EXPECT_EQ(text("yourcodetxt"), "");
  frames(1);
  EXPECT_EQ(text("yourcodetxt"), created);

  // A later start shows the saved code at once and hands out no other.
  start_menu();
  // No frame runs after this second load, so the label must be filled during the load itself.
  EXPECT_EQ(text("yourcodetxt"), created);
  EXPECT_EQ(prefs().get_string(keys::kFriendCode), created);
}

TEST_F(DiamondPanel, MissingSavedCodeShowsAndSharesThePlaceholders) {
  // The flag says a code was handed out while the code key stays absent, the one mix that leads to
  // the placeholders.
  prefs().set_int(keys::kCreatedCodeForFriends, 1);
  start_menu();
  EXPECT_EQ(text("yourcodetxt"), MainMenuScript::kShownCodePlaceholder);
  EXPECT_EQ(std::string(MainMenuScript::kShownCodePlaceholder).size(), 8u);
  // Showing the placeholder must not save it or create a new code.
  EXPECT_FALSE(prefs().has_key(keys::kFriendCode));

  menu().Dia_sharegame_and_code();
  EXPECT_EQ(std::string(MainMenuScript::kSharedCodePlaceholder).size(), 6u);
  // The line break right after the code pins its end: a longer placeholder that merely starts with
  // the same six characters would not match.
  EXPECT_NE(platform::last_shared().message.find(std::string("Diamond Code for Tarvosh Game ") +
                                                 MainMenuScript::kSharedCodePlaceholder + "\n"),
            std::string::npos);
}

TEST_F(DiamondPanel, CodesPayOnceAndEverythingElseIsAWrongCode) {
  // The tables are static and are indexed below, so they are filled before any code is picked from
  // them.
  CodeCenter::load_tables();
  ASSERT_GE(CodeCenter::diamondCodes.size(), 3u);
  start_menu();
  frames(1);
  open_panel();
  // Read after the start, which creates the code. The friend code picked next must differ from it,
  // because the own code pays nothing.
  const std::string own = prefs().get_string(keys::kFriendCode);
  // A friend code that is not this installation's own.
  std::size_t f = CodeCenter::friendcode[0] == own ? 1 : 0;

  struct Case {
    std::string typed;
    bool friend_button;
    int gain;  // 0: "Wrong Code"
  };
  // Code and amount pair up by index; friend codes take their amounts from the same array.
  const std::string site = CodeCenter::diamondCodes[2];
  const int site_amount = CodeCenter::EquvalentDiamonds[2];
  // Order matters: the rows share one panel and one running total, and the first row uses up the
  // code that the second types again.
  const Case cases[] = {
      {site, false, site_amount},
      {site, false, 0},                       // already used on this device
      {site, true, 0},                        // a website code on the friend button
      {CodeCenter::friendcode[f], false, 0},  // a friend code on the website button
      {CodeCenter::friendcode[f], true, CodeCenter::EquvalentDiamonds[f]},
      {own, true, 0},
      {"", false, 0},
      {" " + CodeCenter::diamondCodes[1], false, 0},  // typed text is not trimmed
  };
  // A fresh preference store starts at 10. The first row lifts this to 10 + site_amount, the next
  // three leave it there, and the fifth adds the friend code's amount.
  int diamonds = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    type("AddCodetxt", c.typed);
    if (c.friend_button) {
      menu().Dia_Activate_FriendCode();
    } else {
      menu().Dia_Activate_SiteCode();
    }
    diamonds += c.gain;
    EXPECT_EQ(text("txtdiamond_log"), c.gain > 0 ? "+" + std::to_string(c.gain) : "Wrong Code");
    // Label, saved key and static count must agree after each row, also when a wrong code adds
    // nothing.
    EXPECT_EQ(text("diamondcount_txt"), std::to_string(diamonds));
    EXPECT_EQ(prefs().get_int(keys::kDiamondCount), diamonds);
    EXPECT_EQ(state::GameManager::Diamond_Count, diamonds);
  }
}

TEST_F(DiamondPanel, InArabicOnlyTheWrongCodeIsShaped) {
  CodeCenter::load_tables();
  prefs().set_string(keys::kLanguageCode, "ARA");
  start_menu();
  open_panel();
  type("AddCodetxt", "no such code");
  menu().Dia_Activate_SiteCode();
  const auto& ara = localization::Select_Text_Table("ARA");
  // Checked on the shaping input, which holds the table text as written; the label would hold its
  // shaped form.
  EXPECT_EQ(rtl("txtdiamond_log")->input(),
            localization::entry(ara, localization::TextKey::WrongcodeMessage));

  type("AddCodetxt", CodeCenter::diamondCodes[3]);
  menu().Dia_Activate_SiteCode();
  const std::string gain = "+" + std::to_string(CodeCenter::EquvalentDiamonds[3]);
  // The gain is read from the label itself, since digits and a plus sign bypass the shaping input.
  EXPECT_EQ(text("txtdiamond_log"), gain);
  EXPECT_EQ(text("diamondcount_txt"), std::to_string(10 + CodeCenter::EquvalentDiamonds[3]));
}

TEST_F(DiamondPanel, WatchingAVideoKeepsTheCounterInStepWithTheSavedCount) {
  start_menu();
  open_panel();
  auto* refresher = obj("txt_z_fixBug").get_component<state::DiamondRefresher>();
  ASSERT_NE(refresher, nullptr);
  // The refresher is idle until the video button enables it.
  EXPECT_FALSE(refresher->enabled);
  menu().Dia_Watch_video();
  EXPECT_TRUE(platform::log::contains("Watch video"));
  EXPECT_TRUE(refresher->enabled);

  // A payout that reaches only the saved key shows on the counter, also after leaving.
  menu().DiaPanel_X_backtomain();
  // Written straight to the preferences, past GameManager and the menu's handlers, so within one
  // frame the label can go from 10 to 11 only by rereading the key.
  prefs().set_int(keys::kDiamondCount, 11);
  frames(1);
  EXPECT_EQ(text("diamondcount_txt"), "11");
}

TEST_F(DiamondPanel, OpeningFillsTheCaptionsInTheMenuLanguage) {
  // Saved before the start so that the menu comes up in French, a left-to-right language whose
  // captions can be compared on the labels directly.
  prefs().set_string(keys::kLanguageCode, "FRA");
  start_menu();
  open_panel();
  EXPECT_FALSE(shown("Panelmainmenu"));
  const auto& fra = localization::Select_Text_Table("FRA");
  using localization::TextKey;
  EXPECT_EQ(text("txtbtnWatchVideo"), localization::entry(fra, TextKey::Watch_Video));
  EXPECT_EQ(text("txtbtn_code_from_friend"), localization::entry(fra, TextKey::ActivateCodeFriend));
  EXPECT_EQ(text("dia_txt1"), localization::entry(fra, TextKey::Diamond_txt_info));
  // Leaving must undo both changes made by opening: the main panel returns and the diamond panel
  // hides.
  menu().DiaPanel_X_backtomain();
  EXPECT_TRUE(shown("Panelmainmenu"));
  EXPECT_FALSE(shown("morediamond_panel"));
}

}  // namespace
