// The main menu and its diamond panel. Every text goes through the shared text routine with
// the language read once at scene start; counters, the own code and "+N" are written as
// plain text. Device services (share sheet, URL opener), audio switches and the genie's
// animation parameters are reached through platform/.
#include "menus/MainMenuScript.h"

#include "menus/audio_switches.h"

#include <array>
#include <initializer_list>
#include <vector>

#include "ads/AdvertController.h"
#include "codes/CodeCenter.h"
#include "localization/Localization.h"
#include "menus/LevelScript.h"
#include "platform/animation/anim_control.h"
#include "platform/audio/audio_control.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/settings.h"
#include "platform/services/device.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "state/DiamondRefresher.h"
#include "state/GameManager.h"
#include "state/counters.h"
#include "state/game_rules.h"
#include "state/saved_keys.h"

namespace menus {
namespace {

using localization::TextKey;
using state::GameManager;
using state::saturating_add;
namespace keys = state::keys;

// TextKey is a scoped enum and does not turn into int by itself, while fill_labels takes plain
// numbers. The order of the list is kept, because each number belongs to the label at the same
// position.
std::vector<int> entries(std::initializer_list<TextKey> list) {
  std::vector<int> out;
  for (TextKey k : list) out.push_back(static_cast<int>(k));
  return out;
}

// An object that was not assigned in the scene is skipped, so the panel methods below can switch
// their panels without checking each reference.
void set_active(const platform::ObjectRef& ref, bool active) {
  if (ref) ref->set_active(active);
}

// Plain text straight onto a label: numbers, signs and codes are never shaped.
void write_label(const platform::ObjectRef& ref, const std::string& text) {
  if (!ref) return;
  if (auto* label = ref->get_component<platform::Label>()) label->text = text;
}

// A missing object and an object without a label both read as empty text, so activate_code treats
// them like a field in which nothing was typed.
std::string label_text(const platform::ObjectRef& ref) {
  if (!ref) return {};
  auto* label = ref->get_component<platform::Label>();
  return label != nullptr ? label->text : std::string();
}

// The music and sound captions are held as label components, but fill_labels wants the objects
// that own them.
platform::GameObject* object_of(const platform::CompRef<platform::Label>& label) {
  return label ? label->owner() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Scene start and per-frame work.

void MainMenuScript::start() {
  auto& prefs = platform::prefs();
  // Shows the saved number at once. If this turns out to be the first start, initialize_Rate_Panel
  // pays the gift and writes the counter again.
  write_label(diamondcount_txt, std::to_string(prefs.get_int(keys::kDiamondCount, 0)));
  anim_genie = Genie;
  // Must come before the first text is filled in: Update_UI and the label methods read this member
  // instead of asking the saved settings each time. Without a saved language the menu is English.
  Language_Code = prefs.get_string(keys::kLanguageCode, "ENG");
  Load_Main_Menu();
  state::read_saved_diamonds();
  start_sequence(setmyDiamondcode());
  OnStart_Audio();
  initialize_Rate_Panel();
}

void MainMenuScript::update() {
  // The Android back button: ask before leaving, also when the question is already open.
  if (platform::engine().input().escape_down()) Main_F_exit();
}

// ShareTextInAnroid waits on this flag, so a focus change that did not arrive here would leave
// sharing blocked.
void MainMenuScript::on_application_focus(bool focus) {
  isFocus = focus;
}

// ---------------------------------------------------------------------------------------
// Label filling.

void MainMenuScript::Update_UI(platform::GameObject* obj, const std::string& txt_to_set) {
  localization::set_text(obj, txt_to_set, Language_Code);
}

// Labels and keys are two lists matched by position: the third object, txtsharegamebtn, gets the
// third key, shareGame. Adding a label means adding to both lists at the same place.
void MainMenuScript::Load_Main_Menu() {
  localization::fill_labels({txtplaybtn.get(), txtgetdiamondbtn.get(), txtsharegamebtn.get(),
                             txtgotowesitebtn.get(), txtoptionbtn.get(), txtexitbtn.get()},
                            entries({TextKey::play, TextKey::getdiamond, TextKey::shareGame,
                                     TextKey::gotoWebsite, TextKey::Options, TextKey::Exit}),
                            Language_Code);
}

// Called from OnStart_Audio, so these captions are ready before the options panel is opened;
// Main_E_showoptions does not fill them again.
void MainMenuScript::Load_Option_Panel() {
  localization::fill_labels(
      {object_of(m_Text_Music), object_of(m_Text_Sound), txtbtn_Language.get(),
       txtbtn_backtoMenu.get()},
      entries({TextKey::Music, TextKey::Sound, TextKey::Language, TextKey::backtomainmenu}),
      Language_Code);
}

void MainMenuScript::Translate_Rate_Panel() {
  localization::fill_labels(
      {txtrate.get(), txtbtn_rateus.get(), txtbtnrate_backtomenu.get()},
      entries({TextKey::Rate_us_txt, TextKey::Rate_us, TextKey::backtomainmenu}), Language_Code);
}

void MainMenuScript::Translate_Exit_Panel() {
  localization::fill_labels({txtconferm.get(), txtbtn_confern.get(), txtbtn_cancel.get()},
                            entries({TextKey::ExitConferm, TextKey::Exit, TextKey::Cancel}),
                            Language_Code);
}

// Nine objects and nine keys, matched by position. The first text is the long help text with the
// website address in it. Called each time the panel is opened.
void MainMenuScript::Load_Diamond_Panel() {
  localization::fill_labels(
      {dia_txt1.get(), dia_txt2.get(), dia_txt3.get(), txtbtnWatchVideo.get(),
       txtbtnvisitSite.get(), txtbtnShareCode.get(), txtbtn_code_from_site.get(),
       txtbtn_code_from_friend.get(), txtbtn_dia_BackTomenu.get()},
      entries({TextKey::Diamond_txt_info, TextKey::Givecodeto_friend,
               TextKey::Entercodefroma_friend, TextKey::Watch_Video, TextKey::gotoWebsite,
               TextKey::Share_Code, TextKey::ActivateCodeWebsite, TextKey::ActivateCodeFriend,
               TextKey::backtomainmenu}),
      Language_Code);
}

// ---------------------------------------------------------------------------------------
// Audio.

void MainMenuScript::OnStart_Audio() {
  audioSource = obj_theme;
  m_Toggle = toggleobj_Music ? toggleobj_Music->get_component<platform::Toggle>() : nullptr;
  m_Toggle2 = toggleobj_Sound ? toggleobj_Sound->get_component<platform::Toggle>() : nullptr;
  // A missing switch is only reported. Each later use checks its own switch, so the other one
  // keeps working and the saved settings are still applied to the audio.
  if (!m_Toggle || !m_Toggle2) {
    platform::log::warning("main menu: the music or sound switch is missing from the scene");
  }

  // Through a component reference, so a listener outliving this menu does nothing.
  platform::CompRef<MainMenuScript> self(this);
  // The listeners are attached before the saved settings flip the switches further down. The
  // listener reads the switch through the menu's own reference and ignores the one passed in.
  if (m_Toggle) {
    m_Toggle->on_value_changed.push_back([self](platform::Toggle&) {
      if (MainMenuScript* menu = self.get(); menu != nullptr && menu->m_Toggle) {
        menu->ToggleValueChanged(*menu->m_Toggle);
      }
    });
  }
  if (m_Toggle2) {
    m_Toggle2->on_value_changed.push_back([self](platform::Toggle&) {
      if (MainMenuScript* menu = self.get(); menu != nullptr && menu->m_Toggle2) {
        menu->ToggleValueChanged2(*menu->m_Toggle2);
      }
    });
  }

  auto& prefs = platform::prefs();
  // A saved 1 means off, and a missing key counts as on, leaving the switch as the scene has it.
  // The audio is paused outside the check for the switch, so a saved "off" holds even when the
  // scene has no sound switch.
  if (prefs.get_int(keys::kSoundConfig, 0) == 1) {
    if (m_Toggle2) m_Toggle2->flip();
    platform::set_audio_paused(true);
  }
  // Music follows the same rule, but mutes the theme alone, so a player can keep the other sounds
  // with the music off.
  if (prefs.get_int(keys::kMusicConfig, 0) == 1) {
    if (m_Toggle) m_Toggle->flip();
    platform::set_muted(audioSource.get(), true);
  }
  Load_Option_Panel();
}

void MainMenuScript::ToggleValueChanged(platform::Toggle& change) {
  // The switch's state now, whichever change brought us here.
  apply_music_switch(m_Toggle ? m_Toggle->is_on : change.is_on, audioSource.get());
}

// Needs no audio source, unlike the music switch, which is applied to the theme. The argument is
// used only if the menu's own reference to the switch is empty.
void MainMenuScript::ToggleValueChanged2(platform::Toggle& change) {
  apply_sound_switch(m_Toggle2 ? m_Toggle2->is_on : change.is_on);
}

// ---------------------------------------------------------------------------------------
// Start counter, rate panel and the first-start gift.

void MainMenuScript::initialize_Rate_Panel() {
  auto& prefs = platform::prefs();
  // The counter and the gift are saved together: a start cut short between the two would
  // otherwise count the first start without paying its gift.
  platform::Prefs::Batch batch(prefs);
  // Starts are counted only until the rate panel has been shown. On a fresh installation the
  // counter goes 1, 2, 3 and so on; the seventh start brings up the panel and stores 7, and later
  // starts skip this block, so the counter stays at 7.
  if (prefs.get_int(keys::kRatePanelShown, 0) == 0) {
    // A counter that is there but cannot be read still says the game has started before.
    const int counted =
        prefs.find_int(keys::kCountToRate).value_or(prefs.has_key(keys::kCountToRate) ? 1 : 0);
    // With no saved counter, counted is 0 and c becomes 1, which leads to the gift below. With a
    // counter that exists but cannot be read, counted is 1 and c becomes 2, so the gift is not
    // paid a second time.
    const int c = saturating_add(counted, 1);
    if (c >= 7) {
      Translate_Rate_Panel();
      set_active(RatePanel, true);
      // Marked when the panel appears, not when the player answers, so closing it without rating
      // does not bring it back on the next start.
      prefs.set_int(keys::kRatePanelShown, 1);
    }
    prefs.set_int(keys::kCountToRate, c);
  }
  // Reads the counter as stored, outside the block above. Only the first counted start leaves 1
  // there; a missing or unreadable value is an empty optional, which does not equal 1. That start
  // opens the language choice and pays free_diamonds, an amount set in the scene.
  if (prefs.find_int(keys::kCountToRate) == 1) {
    set_active(lang_panel, true);
    state::earn_diamonds(free_diamonds);
    // The counter was written before the gift; show what the player now has.
    write_label(diamondcount_txt, std::to_string(GameManager::Diamond_Count));
  }
}

// Nothing is saved about the answer, since the panel was already marked as shown when it opened.
void MainMenuScript::go_rate() {
  platform::open_url(platform::settings().store_page);
  set_active(RatePanel, false);
}

void MainMenuScript::quit_rate_panel() {
  set_active(RatePanel, false);
}

// ---------------------------------------------------------------------------------------
// Panel switching.

void MainMenuScript::Main_A_startgame() {
  // The level panel looks after its own buttons and texts when it first opens, so nothing is
  // filled in here, unlike for the diamond panel.
  set_active(Panelmainmenu, false);
  set_active(lvlpanel, true);
}

// Fills the panel's texts on each visit, as they are not prepared at scene start. The player's own
// code is the exception: setmyDiamondcode writes it when the menu starts.
void MainMenuScript::Main_B_getmorediamonds() {
  set_active(Panelmainmenu, false);
  set_active(morediamond_panel, true);
  Load_Diamond_Panel();
}

void MainMenuScript::Main_C_sharegame() {
  ShareText(getShareTitle(), getShareContent());
}

void MainMenuScript::Main_D_visitsite() {
  platform::open_url(platform::settings().website);
}

void MainMenuScript::Main_E_showoptions() {
  set_active(Panelmainmenu, false);
  set_active(optionpanel, true);
}

// Reached from the exit button and from the back key. It leaves the main menu active underneath,
// which is why Exit_Cancelled only has to hide the question. Calling it while the question is open
// just sets the same texts and state again.
void MainMenuScript::Main_F_exit() {
  Translate_Exit_Panel();
  set_active(exitpanel, true);
}

// The menu and the button that brings it back are switched in opposite directions here and in
// Main_H_reshowmainmenu. Keep the two methods in step, or the player could be left with neither on
// screen.
void MainMenuScript::Main_G_hidemainmenu() {
  set_active(Panelmainmenu, false);
  set_active(btn_reShow_mainmenupanel, true);
}

void MainMenuScript::Main_H_reshowmainmenu() {
  set_active(Panelmainmenu, true);
  set_active(btn_reShow_mainmenupanel, false);
}

// The three methods that return to the main menu each hide just the panel they belong to, undoing
// the matching Main_ method.
void MainMenuScript::lvlPanel_X_backtomain() {
  set_active(Panelmainmenu, true);
  set_active(lvlpanel, false);
}

void MainMenuScript::DiaPanel_X_backtomain() {
  set_active(Panelmainmenu, true);
  set_active(morediamond_panel, false);
}

void MainMenuScript::OptPanel_X_backtomain() {
  set_active(Panelmainmenu, true);
  set_active(optionpanel, false);
}

// Opens on top of whatever is showing and does not hide the main menu, the same way the first
// start shows it.
void MainMenuScript::open_language_panel() {
  set_active(lang_panel, true);
}

void MainMenuScript::Exit_confermed() {
  platform::engine().quit();
}

void MainMenuScript::Exit_Cancelled() {
  set_active(exitpanel, false);
}

// ---------------------------------------------------------------------------------------
// Dance showcase.

void MainMenuScript::Dance_nxt() {
  platform::anim_set_bool(anim_genie.get(), "is_dance", true);
  // Steps through dances 1 to 6 in a ring: 5 gives 6, and 6 gives 1. A starting value of 0 goes to
  // 1, so 0 is never reached by stepping.
  dance_nu = dance_nu >= 6 ? 1 : dance_nu + 1;
  Change_dance(dance_nu);
}

void MainMenuScript::Dance_prv() {
  platform::anim_set_bool(anim_genie.get(), "is_dance", true);
  // The same ring backwards: 2 gives 1, and 1 gives 6. A starting value of 0 also goes to 6.
  dance_nu = dance_nu <= 1 ? 6 : dance_nu - 1;
  Change_dance(dance_nu);
}

// The parameter hides the member of the same name, so the method works on the number passed in and
// leaves the stored position alone. The two stepping methods update the member before calling.
void MainMenuScript::Change_dance(int dance_nu) {
  // The check also protects the name list below, which has exactly seven places, 0 to 6. Number 0
  // is accepted and shows an empty name.
  if (dance_nu < 0 || dance_nu > 6) {
    platform::log::warning("main menu: there is no dance number " + std::to_string(dance_nu));
    return;
  }
  platform::anim_set_int(anim_genie.get(), "dance", dance_nu);
  const localization::TextTable& table = localization::Select_Text_Table(Language_Code);
  // The position in this list is the dance number sent to the animation, so the order must stay in
  // line with it: dance 3 shows the text of HipHopDance. The empty first place keeps the numbering
  // from 1.
  const std::array<std::string, 7> names = {"",
                                            localization::entry(table, TextKey::GangnamStyle),
                                            localization::entry(table, TextKey::HouseDancing),
                                            localization::entry(table, TextKey::HipHopDance),
                                            localization::entry(table, TextKey::SalsaDancing),
                                            localization::entry(table, TextKey::SambaDancing),
                                            localization::entry(table, TextKey::StyleDancing)};
  // The same two display branches as every label: shaped for Arabic and Urdu, plain else.
  localization::set_text(dancetxt.get(), names[static_cast<std::size_t>(dance_nu)], Language_Code);
}

// ---------------------------------------------------------------------------------------
// Sharing and credits.

std::string MainMenuScript::getShareTitle() const {
  return localization::entry(localization::Select_Text_Table(Language_Code), TextKey::ShareTitle);
}

std::string MainMenuScript::getShareContent() const {
  return localization::entry(localization::Select_Text_Table(Language_Code), TextKey::ShareContent);
}

// Takes the language from the saved settings at the moment of the call, while the title and
// content above use the one read at scene start.
std::string MainMenuScript::getSharecodeMessage() const {
  return localization::entry(localization::Select_Text_Table(localization::saved_code()),
                             TextKey::ShareCode);
}

// Both share buttons end here. A request made while another share is still open is dropped, not
// queued. The opening words are English in every language; the translated content follows them,
// and the store page is added at the end.
void MainMenuScript::ShareText(const std::string& title, const std::string& content) {
  if (isProcessing) return;
  std::string Subject = "Tarvosh Game " + title;
  std::string Message =
      "Enjoy Playing Tarvosh Game On google play \n " + content + platform::settings().store_page;
  start_sequence(ShareTextInAnroid(std::move(Subject), std::move(Message)));
}

// The texts are taken by value on purpose: the sequence outlives the call that started it, and
// references to the caller's local strings would dangle once it is suspended.
platform::Sequence MainMenuScript::ShareTextInAnroid(std::string Subject, std::string Message) {
  // Set before the share sheet opens and cleared only after the wait below, so the check in
  // ShareText covers the whole time the sheet is up.
  isProcessing = true;
  platform::share_text(Subject, Message);
  // The share sheet takes the focus away; the share is over once the game has it back.
  co_await platform::wait_until([this] { return isFocus; });
  isProcessing = false;
}

// Shows the credit line for two seconds and then puts the short website text on the same label.
platform::Sequence MainMenuScript::show_accredit() {
  write_label(accreditText, platform::settings().credit_line);
  co_await platform::wait_seconds(2);
  write_label(accreditText, platform::settings().website_short);
}

// The button needs an ordinary method; calling show_accredit alone would only create the sequence,
// and start_sequence is what hands it to the engine to run.
void MainMenuScript::start_show_accredit() {
  start_sequence(show_accredit());
}

// ---------------------------------------------------------------------------------------
// Diamond panel.

platform::Sequence MainMenuScript::setmyDiamondcode() {
  auto& prefs = platform::prefs();
  // The flag is only read here. When it is 0 a new code is created and shown one frame later;
  // otherwise the stored code is shown, or a placeholder if none is stored.
  if (prefs.get_int(keys::kCreatedCodeForFriends, 0) == 0) {
    // Each call hands out (and burns) a friend code: only here, once per installation.
    const std::string code = codes::CodeCenter::created_Code_for_friends();
    co_await platform::next_frame();
    write_label(yourcodetxt, code);
  } else {
    write_label(yourcodetxt, prefs.get_string(keys::kFriendCode, kShownCodePlaceholder));
  }
}

// Only starts the video; no diamonds are paid here. The refresher is switched on afterwards even
// if the advert controller is missing, because the two lookups do not depend on each other.
void MainMenuScript::Dia_Watch_video() {
  platform::log::info("Watch video");
  if (ads::AdvertController* ads =
          Ads_obj ? Ads_obj->get_component<ads::AdvertController>() : nullptr) {
    ads->Show_Video_Reward();
  } else {
    platform::log::warning("main menu: no advert controller on Ads_obj");
  }
  // Kept on for the rest of the scene, so a reward paid later still reaches the counter.
  if (auto* refresher =
          refresher_label ? refresher_label->get_component<state::DiamondRefresher>() : nullptr) {
    refresher->enabled = true;
  }
}

// The shared path for both kinds of code; the caller passes the check to use. A check has to leave
// the amount in respond_diamond_value, which is read straight after it.
void MainMenuScript::activate_code(bool (*check)(const std::string&)) {
  const std::string typed = label_text(AddCodetxt);
  // The code is marked used and its diamonds saved in one commit: a run cut short between
  // the two must not leave a used code that paid nothing.
  platform::Prefs::Batch batch(platform::prefs());
  // The check must stand first, since the amount only has meaning after it has run. A code that
  // passes but is worth 0 is answered like a wrong one, so the player never sees "+0".
  if (!check(typed) || codes::CodeCenter::respond_diamond_value == 0) {
    Update_UI(txtdiamond_log.get(), LevelScript::getWrongcodeMessage());
    return;
  }
  // Copied before the payment, so the "+N" line reports the amount of this code whatever happens
  // to the shared value in between.
  const int amount = codes::CodeCenter::respond_diamond_value;
  state::earn_diamonds(amount);
  write_label(diamondcount_txt, std::to_string(GameManager::Diamond_Count));
  // Uses the same label as the wrong-code text and so replaces an earlier failure. A code worth 5
  // shows "+5", while the counter shows the new total.
  write_label(txtdiamond_log, "+" + std::to_string(amount));
}

// The checks are passed as plain function pointers, so a check used here has to be a static or
// free function with the same signature.
void MainMenuScript::Dia_Activate_SiteCode() {
  activate_code(&codes::CodeCenter::Is_Diamond_SiteCode_Correct);
}

void MainMenuScript::Dia_Activate_FriendCode() {
  activate_code(&codes::CodeCenter::Is_Diamond_FriendCode_Correct);
}

// Builds the message from the code text, a space, the player's code, a line break and the general
// share text. ShareText then puts its own opening in front and the store page behind. If no code
// has been stored, a placeholder stands in its place.
void MainMenuScript::Dia_sharegame_and_code() {
  const std::string title = getShareTitle();
  const std::string own = platform::prefs().get_string(keys::kFriendCode, kSharedCodePlaceholder);
  const std::string body = getSharecodeMessage() + " " + own + "\n" + getShareContent();
  ShareText(title, body);
}

// ---------------------------------------------------------------------------------------

TARVOSH_COMPONENT(MainMenuScript, "MainMenuScript") {
  // Main menu fields (anim_genie, m_Toggle, m_Toggle2 and audioSource are taken at start).
  r.field("diamondcount_txt", &MainMenuScript::diamondcount_txt)
      .field("accreditText", &MainMenuScript::accreditText)
      .field("dancetxt", &MainMenuScript::dancetxt)
      .field("dance_nu", &MainMenuScript::dance_nu)
      .field("Genie", &MainMenuScript::Genie)
      .field("Language_Code", &MainMenuScript::Language_Code)
      .field("Panelmainmenu", &MainMenuScript::Panelmainmenu)
      .field("btn_reShow_mainmenupanel", &MainMenuScript::btn_reShow_mainmenupanel)
      .field("txtplaybtn", &MainMenuScript::txtplaybtn)
      .field("txtgetdiamondbtn", &MainMenuScript::txtgetdiamondbtn)
      .field("txtsharegamebtn", &MainMenuScript::txtsharegamebtn)
      .field("txtgotowesitebtn", &MainMenuScript::txtgotowesitebtn)
      .field("txtoptionbtn", &MainMenuScript::txtoptionbtn)
      .field("txtexitbtn", &MainMenuScript::txtexitbtn)
      .field("isFocus", &MainMenuScript::isFocus)
      .field("isProcessing", &MainMenuScript::isProcessing)
      .field("lvlpanel", &MainMenuScript::lvlpanel)
      .field("morediamond_panel", &MainMenuScript::morediamond_panel)
      .field("optionpanel", &MainMenuScript::optionpanel)
      .field("m_Text_Music", &MainMenuScript::m_Text_Music)
      .field("m_Text_Sound", &MainMenuScript::m_Text_Sound)
      .field("toggleobj_Music", &MainMenuScript::toggleobj_Music)
      .field("toggleobj_Sound", &MainMenuScript::toggleobj_Sound)
      .field("lang_panel", &MainMenuScript::lang_panel)
      .field("obj_theme", &MainMenuScript::obj_theme)
      .field("txtbtn_Language", &MainMenuScript::txtbtn_Language)
      .field("txtbtn_backtoMenu", &MainMenuScript::txtbtn_backtoMenu)
      .field("RatePanel", &MainMenuScript::RatePanel)
      .field("txtrate", &MainMenuScript::txtrate)
      .field("txtbtn_rateus", &MainMenuScript::txtbtn_rateus)
      .field("txtbtnrate_backtomenu", &MainMenuScript::txtbtnrate_backtomenu)
      .field("free_diamonds", &MainMenuScript::free_diamonds)
      .field("exitpanel", &MainMenuScript::exitpanel)
      .field("txtconferm", &MainMenuScript::txtconferm)
      .field("txtbtn_confern", &MainMenuScript::txtbtn_confern)
      .field("txtbtn_cancel", &MainMenuScript::txtbtn_cancel);
  // Diamond panel fields.
  r.field("dia_txt1", &MainMenuScript::dia_txt1)
      .field("dia_txt2", &MainMenuScript::dia_txt2)
      .field("dia_txt3", &MainMenuScript::dia_txt3)
      .field("txtbtnWatchVideo", &MainMenuScript::txtbtnWatchVideo)
      .field("txtbtnvisitSite", &MainMenuScript::txtbtnvisitSite)
      .field("txtbtnShareCode", &MainMenuScript::txtbtnShareCode)
      .field("txtbtn_code_from_site", &MainMenuScript::txtbtn_code_from_site)
      .field("txtbtn_code_from_friend", &MainMenuScript::txtbtn_code_from_friend)
      .field("txtbtn_dia_BackTomenu", &MainMenuScript::txtbtn_dia_BackTomenu)
      .field("yourcodetxt", &MainMenuScript::yourcodetxt)
      .field("AddCodetxt", &MainMenuScript::AddCodetxt)
      .field("txtdiamond_log", &MainMenuScript::txtdiamond_log)
      .field("Ads_obj", &MainMenuScript::Ads_obj)
      .field("txt_z_fixBug", &MainMenuScript::refresher_label);
  // The string is the name a handler is known by and need not match the method: "show_accredit"
  // leads to start_show_accredit, which starts the sequence. The two switch methods take the
  // toggle as an argument and so go through toggle_handler. Renaming a method is harmless here,
  // but changing a string breaks whatever refers to it.
  r.handler("Main_A_startgame", &MainMenuScript::Main_A_startgame)
      .handler("Main_B_getmorediamonds", &MainMenuScript::Main_B_getmorediamonds)
      .handler("Main_C_sharegame", &MainMenuScript::Main_C_sharegame)
      .handler("Main_D_visitsite", &MainMenuScript::Main_D_visitsite)
      .handler("Main_E_showoptions", &MainMenuScript::Main_E_showoptions)
      .handler("Main_F_exit", &MainMenuScript::Main_F_exit)
      .handler("Main_G_hidemainmenu", &MainMenuScript::Main_G_hidemainmenu)
      .handler("Main_H_reshowmainmenu", &MainMenuScript::Main_H_reshowmainmenu)
      .handler("lvlPanel_X_backtomain", &MainMenuScript::lvlPanel_X_backtomain)
      .handler("DiaPanel_X_backtomain", &MainMenuScript::DiaPanel_X_backtomain)
      .handler("OptPanel_X_backtomain", &MainMenuScript::OptPanel_X_backtomain)
      .handler("open_language_panel", &MainMenuScript::open_language_panel)
      .handler("go_rate", &MainMenuScript::go_rate)
      .handler("quit_rate_panel", &MainMenuScript::quit_rate_panel)
      .handler("Exit_confermed", &MainMenuScript::Exit_confermed)
      .handler("Exit_Cancelled", &MainMenuScript::Exit_Cancelled)
      .handler("Dance_nxt", &MainMenuScript::Dance_nxt)
      .handler("Dance_prv", &MainMenuScript::Dance_prv)
      .handler("show_accredit", &MainMenuScript::start_show_accredit)
      .handler("Dia_Watch_video", &MainMenuScript::Dia_Watch_video)
      .handler("Dia_Activate_SiteCode", &MainMenuScript::Dia_Activate_SiteCode)
      .handler("Dia_Activate_FriendCode", &MainMenuScript::Dia_Activate_FriendCode)
      .handler("Dia_sharegame_and_code", &MainMenuScript::Dia_sharegame_and_code)
      .toggle_handler("ToggleValueChanged", &MainMenuScript::ToggleValueChanged)
      .toggle_handler("ToggleValueChanged2", &MainMenuScript::ToggleValueChanged2);
}

}  // namespace menus
