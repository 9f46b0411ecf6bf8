// The main menu's controller: the menu labels in the player's language, the diamond counter,
// the music and sound switches, the start counter with the rate panel and the first-start
// gift, panel switching, the dancing genie, sharing, website and store links, the exit
// question, and the diamond panel (own friend code, codes, rewarded video, sharing the code).
// Leans on localization/, codes/CodeCenter, ads/AdvertController, onfoot/DiamondRefresher and
// platform/.
#pragma once

#include <string>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {
class Label;
class Toggle;
}  // namespace platform

namespace menus {

class MainMenuScript : public platform::Component {
 public:
  // --- main menu ---
  platform::ObjectRef diamondcount_txt;
  platform::ObjectRef accreditText;
  platform::ObjectRef dancetxt;
  int dance_nu = 0;
  platform::ObjectRef Genie;
  // The genie's animation controller, reached through its object; taken from Genie at start.
  platform::ObjectRef anim_genie;
  std::string Language_Code;
  platform::ObjectRef Panelmainmenu;
  platform::ObjectRef btn_reShow_mainmenupanel;
  platform::ObjectRef txtplaybtn;
  platform::ObjectRef txtgetdiamondbtn;
  platform::ObjectRef txtsharegamebtn;
  platform::ObjectRef txtgotowesitebtn;
  platform::ObjectRef txtoptionbtn;
  platform::ObjectRef txtexitbtn;
  bool isFocus = false;
  bool isProcessing = false;
  platform::ObjectRef lvlpanel;
  platform::ObjectRef morediamond_panel;
  platform::ObjectRef optionpanel;
  // Taken from toggleobj_Music and toggleobj_Sound at start.
  platform::CompRef<platform::Toggle> m_Toggle;
  platform::CompRef<platform::Toggle> m_Toggle2;
  platform::CompRef<platform::Label> m_Text_Music;
  platform::CompRef<platform::Label> m_Text_Sound;
  platform::ObjectRef toggleobj_Music;
  platform::ObjectRef toggleobj_Sound;
  platform::ObjectRef lang_panel;
  platform::ObjectRef obj_theme;
  // The theme's audio source, reached through its object; taken from obj_theme at start.
  platform::ObjectRef audioSource;
  platform::ObjectRef txtbtn_Language;
  platform::ObjectRef txtbtn_backtoMenu;
  platform::ObjectRef RatePanel;
  platform::ObjectRef txtrate;
  platform::ObjectRef txtbtn_rateus;
  platform::ObjectRef txtbtnrate_backtomenu;
  int free_diamonds = 10;
  platform::ObjectRef exitpanel;
  platform::ObjectRef txtconferm;
  platform::ObjectRef txtbtn_confern;
  platform::ObjectRef txtbtn_cancel;

  // --- diamond panel ---
  platform::ObjectRef dia_txt1;
  platform::ObjectRef dia_txt2;
  platform::ObjectRef dia_txt3;
  platform::ObjectRef txtbtnWatchVideo;
  platform::ObjectRef txtbtnvisitSite;
  platform::ObjectRef txtbtnShareCode;
  platform::ObjectRef txtbtn_code_from_site;
  platform::ObjectRef txtbtn_code_from_friend;
  platform::ObjectRef txtbtn_dia_BackTomenu;
  platform::ObjectRef yourcodetxt;
  platform::ObjectRef AddCodetxt;
  platform::ObjectRef txtdiamond_log;
  platform::ObjectRef Ads_obj;
  platform::ObjectRef refresher_label;

  // Shown as the own code when the saved friend code is missing (eight characters), and
  // put into the share body in that case (six characters). Neither is a redeemable code.
  static constexpr const char* kShownCodePlaceholder = "TG-00000";
  static constexpr const char* kSharedCodePlaceholder = "TG0000";

  // --- engine callbacks ---
  void start() override;
  void update() override;
  void on_application_focus(bool focus) override;

  // --- label filling ---
  void Load_Main_Menu();
  void Load_Option_Panel();
  void Translate_Rate_Panel();
  void Translate_Exit_Panel();
  void Load_Diamond_Panel();
  void Update_UI(platform::GameObject* obj, const std::string& txt_to_set);

  // --- audio ---
  void OnStart_Audio();
  void ToggleValueChanged(platform::Toggle& change);
  void ToggleValueChanged2(platform::Toggle& change);

  // --- start counter, rate panel, first-start gift ---
  void initialize_Rate_Panel();
  void go_rate();
  void quit_rate_panel();

  // --- panel switching ---
  void Main_A_startgame();
  void Main_B_getmorediamonds();
  void Main_C_sharegame();
  void Main_D_visitsite();
  void Main_E_showoptions();
  void Main_F_exit();
  void Main_G_hidemainmenu();
  void Main_H_reshowmainmenu();
  void lvlPanel_X_backtomain();
  void DiaPanel_X_backtomain();
  void OptPanel_X_backtomain();
  void open_language_panel();
  void Exit_confermed();
  void Exit_Cancelled();

  // --- dance showcase ---
  void Dance_nxt();
  void Dance_prv();
  void Change_dance(int dance_nu);

  // --- sharing and credits ---
  std::string getShareTitle() const;
  std::string getShareContent() const;
  std::string getSharecodeMessage() const;
  void ShareText(const std::string& title, const std::string& content);
  platform::Sequence ShareTextInAnroid(std::string Subject, std::string Message);
  platform::Sequence show_accredit();
  // Button entry point for the credits line: begins show_accredit.
  void start_show_accredit();

  // --- diamond panel ---
  platform::Sequence setmyDiamondcode();
  void Dia_Watch_video();
  void Dia_Activate_SiteCode();
  void Dia_Activate_FriendCode();
  void Dia_sharegame_and_code();

 private:
  void activate_code(bool (*check)(const std::string&));
};

}  // namespace menus
