// The continue panel: freezing on a crash, the pay, try-again, more-diamonds and end-game
// buttons, the video offer panel and the refresher that keeps the diamond count shown.
#include "carpet/ContinuePanel.h"

#include <string>

#include "ads/AdvertController.h"
#include "ads/diamond_offer.h"
#include "carpet/CarpetBehaviour.h"
#include "carpet/CarpetLevelManager.h"
#include "localization/Localization.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "state/DiamondRefresher.h"
#include "state/GameManager.h"
#include "state/game_rules.h"
#include "state/saved_keys.h"

namespace carpet {
namespace {

using localization::TextKey;
using state::GameManager;

constexpr const char* kNoRefresher = "Carpetui: no diamond refresher (z_fixBug) on txt_z_fixBug";

// Looks the carpet up afresh on each call and gives null, with an error logged, when the reference
// is unset or its object has no CarpetBehaviour. Callers test the result and carry on with their
// other steps.
CarpetBehaviour* flight_of(const platform::ObjectRef& obj) {
  auto* f = obj ? obj->get_component<CarpetBehaviour>() : nullptr;
  if (f == nullptr) platform::log::error("Carpetui: no carpet (CarpetBehaviour) on Player_obj");
  return f;
}

// Same contract as flight_of(): null has already been logged, so the caller just skips the advert.
ads::AdvertController* ads_of(const platform::ObjectRef& obj) {
  auto* a = obj ? obj->get_component<ads::AdvertController>() : nullptr;
  if (a == nullptr) platform::log::error("Carpetui: no advert controller (z_Ads) on Ads_obj");
  return a;
}

}  // namespace

void ContinuePanel::start() {
  // The flag lives in GameManager and not in the panel, so while it is up a newly started panel
  // leaves its labels as they are.
  if (!GameManager::z_Adpoint_is_loaded) Load_Txts();
}

void ContinuePanel::Load_Txts() {
  const auto& table = localization::Select_Text_Table(localization::saved_code());
  // Pairs each label with its text key; a further translated label needs a row here besides its
  // field in the registration below.
  const std::pair<platform::ObjectRef*, TextKey> labels[] = {
      {&txtwasted, TextKey::Wasted},
      {&txthead_diamond_query, TextKey::txtDiamondHead},
      {&txtbtn_loselife, TextKey::TryAgain},
      {&txtbtn_pay, TextKey::Pay},
      {&txtbtn_morediamond, TextKey::txtGetMoreDiamonds},
      {&txtbtn_endgame, TextKey::EndGame},
      {&txtwatchvide, TextKey::txtWatchVideo},
      {&txtwatch, TextKey::Watch},
      {&txtback, TextKey::Back},
  };
  for (const auto& [label, key] : labels) Update_UI(label->get(), localization::entry(table, key));
  GameManager::z_Adpoint_is_loaded = true;
}

// Freezes the clock, then sets up both buttons before the panel is shown, so that no offer appears
// that the player cannot meet: with 0 diamonds and 2 lives the pay button is hidden and the life
// button shown. Each scene reference is tested by itself, so a missing one drops just its own
// step.
void ContinuePanel::Show_After_Death_Panel() {
  platform::engine().set_time_scale(0);
  if (CarpetBehaviour* f = flight_of(Player_obj)) f->pause_forward_move();
  if (btnpay) btnpay->set_active(GameManager::Diamond_Count > 0);
  if (btn_consume_life) btn_consume_life->set_active(GameManager::Life_Count > 0);
  if (Panel_diamond) Panel_diamond->set_active(true);
  if (ads::AdvertController* a = ads_of(Ads_obj)) a->Show_interstitial();
}

void ContinuePanel::A_pay_a_diamond() {
  // The label is rewritten only when this returns true, and from state::diamonds(), so the panel
  // keeps no count of its own.
  if (ads::pay_for_way_on(Panel_diamond)) {
    Update_Ui_Text(txt_diamond.get(), std::to_string(state::diamonds()));
  }
  if (CarpetBehaviour* f = flight_of(Player_obj)) {
    f->pause_forward_move();
    f->Respawn_action();
  }
}

void ContinuePanel::B_consume_life_action() {
  // Holds even if the button is still on screen: a tap at 0 lives changes nothing, not even the
  // loading panel.
  if (GameManager::Life_Count <= 0) return;
  if (loading_panel) loading_panel->set_active(true);
  // The life is taken here, ahead of Consume_a_Life(), so the manager must not take another for
  // the same retry.
  Update_Ui_Text(txt_life.get(), std::to_string(state::lose_life()));
  if (Panel_diamond) Panel_diamond->set_active(false);
  // Undoes the freeze of Show_After_Death_Panel() before the manager is called; at scale 0
  // whatever waits on the game clock would stand still.
  platform::engine().set_time_scale(1);
  auto* manager =
      Scenemanager_obj ? Scenemanager_obj->get_component<CarpetLevelManager>() : nullptr;
  if (manager == nullptr) {
    platform::log::error("Carpetui: no level manager (SceneCarpetManager) on Scenemanager_obj");
    return;
  }
  manager->Consume_a_Life();
}

void ContinuePanel::C_Get_More_Diamond() {
  // Opening and closing the offer leave the continue panel and the time scale alone, so closing it
  // returns the player to the same frozen choice.
  if (offervideopanel) offervideopanel->set_active(true);
}

void ContinuePanel::b_close_offervideopanel() {
  if (offervideopanel) offervideopanel->set_active(false);
}

void ContinuePanel::a_Watch_video() {
  platform::log::info("Watch video");
  if (ads::AdvertController* a = ads_of(Ads_obj)) a->Show_Video_Reward();
  // Switched on directly and not left to the sequence started next, whose wait does not advance
  // while the time scale is 0.
  set_refresher(true);
  start_sequence(adjust_time());
}

platform::Sequence ContinuePanel::adjust_time() {
  return ads::refresh_while_video_pays(refresher_label, kNoRefresher);
}

void ContinuePanel::D_end_game() {
  if (CarpetBehaviour* f = flight_of(Player_obj)) f->pause_forward_move();
  ads::end_game_from_panel();
}

void ContinuePanel::set_refresher(bool on) {
  ads::set_diamond_refresher(refresher_label, on, kNoRefresher);
}

void ContinuePanel::Update_Ui_Text(platform::GameObject* ui_obj, std::string_view txt) {
  // Callers pass get() of a scene reference, so an unset one arrives as null. An object without a
  // Label is passed over without a message.
  if (ui_obj == nullptr) {
    platform::log::warning("Carpetui: a number was meant for a label the scene does not have");
    return;
  }
  if (auto* label = ui_obj->get_component<platform::Label>()) label->text = std::string(txt);
}

// For translated words: the saved code goes along to set_text(), whereas Update_Ui_Text() writes
// plain numbers straight into the Label.
void ContinuePanel::Update_UI(platform::GameObject* obj, std::string_view txt_to_set) {
  localization::set_text(obj, txt_to_set, localization::saved_code());
}

// The quoted names are the ones the scene uses, and some differ from the C++ names (txt_z_fixBug
// is refresher_label). A member can be renamed here freely, but a changed string no longer matches
// the scene.
TARVOSH_COMPONENT(ContinuePanel, "Carpetui") {
  r.field("Panel_diamond", &ContinuePanel::Panel_diamond)
      .field("offervideopanel", &ContinuePanel::offervideopanel)
      .field("btnpay", &ContinuePanel::btnpay)
      .field("btn_consume_life", &ContinuePanel::btn_consume_life)
      .field("txt_diamond", &ContinuePanel::txt_diamond)
      .field("txt_life", &ContinuePanel::txt_life)
      .field("Ads_obj", &ContinuePanel::Ads_obj)
      .field("Scenemanager_obj", &ContinuePanel::Scenemanager_obj)
      .field("Player_obj", &ContinuePanel::Player_obj)
      .field("loading_panel", &ContinuePanel::loading_panel)
      .field("txthead_diamond_query", &ContinuePanel::txthead_diamond_query)
      .field("txtwasted", &ContinuePanel::txtwasted)
      .field("txtbtn_pay", &ContinuePanel::txtbtn_pay)
      .field("txtbtn_loselife", &ContinuePanel::txtbtn_loselife)
      .field("txtbtn_morediamond", &ContinuePanel::txtbtn_morediamond)
      .field("txtbtn_endgame", &ContinuePanel::txtbtn_endgame)
      .field("txtwatchvide", &ContinuePanel::txtwatchvide)
      .field("txtwatch", &ContinuePanel::txtwatch)
      .field("txtback", &ContinuePanel::txtback)
      .field("txt_z_fixBug", &ContinuePanel::refresher_label)
      .handler("A_pay_a_diamond", &ContinuePanel::A_pay_a_diamond)
      .handler("B_consume_life_action", &ContinuePanel::B_consume_life_action)
      .handler("C_Get_More_Diamond", &ContinuePanel::C_Get_More_Diamond)
      .handler("D_end_game", &ContinuePanel::D_end_game)
      .handler("a_Watch_video", &ContinuePanel::a_Watch_video)
      .handler("b_close_offervideopanel", &ContinuePanel::b_close_offervideopanel);
}

}  // namespace carpet
