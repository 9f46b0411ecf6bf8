// The diamond gate's rule, its five buttons and its two timed sequences. Everything waits
// on the game clock, which stands while the gate holds the game frozen: the lock counts
// only play, from the moment the panel is closed.
#include "ads/DiamondGate.h"

#include "ads/AdvertController.h"
#include "ads/diamond_offer.h"
#include "localization/Localization.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "state/DiamondRefresher.h"
#include "state/GameManager.h"
#include "state/game_rules.h"
#include "state/saved_keys.h"

namespace ads {

using localization::TextKey;
using state::GameManager;

void DiamondGate::start() {
  // The gates of a scene (and the carpet's continue panel) share their labels: the first
  // to start fills them, the loading scene clears the flag for the next map.
  if (!GameManager::z_Adpoint_is_loaded) Load_Txts();
}

void DiamondGate::Load_Txts() {
  const auto& table = localization::Select_Text_Table(localization::saved_code());
  const std::pair<platform::GameObject*, TextKey> labels[] = {
      {txthead_diamond_query.get(), TextKey::txtDiamondHead},
      {txtbtn_pay.get(), TextKey::Pay},
      {txtbtn_morediamond.get(), TextKey::txtGetMoreDiamonds},
      {txtbtn_endgame.get(), TextKey::EndGame},
      {txtwatchvide.get(), TextKey::txtWatchVideo},
      {txtwatch.get(), TextKey::Watch},
      {txtback.get(), TextKey::Back},
  };
  for (const auto& [label, key] : labels) Update_UI(label, localization::entry(table, key));
  GameManager::z_Adpoint_is_loaded = true;
}

// Only the hero opens a gate; soldiers, allies and bystanders pass it unnoticed. On a
// carpet map the freeze holds the carpet too: its flight stops itself while the time scale
// is 0.
void DiamondGate::on_trigger_enter(platform::Collider& other) {
  if (other.game_object().tag != "Player" || disable_script) return;
  start_sequence(co_disablescript());
  platform::engine().set_time_scale(0);
  if (btnpay) btnpay->set_active(GameManager::Diamond_Count > 0);
  if (Panel_diamond) Panel_diamond->set_active(true);
  if (auto* service = Ads_obj ? Ads_obj->get_component<AdvertController>() : nullptr) {
    service->Show_interstitial();
  } else {
    platform::log::warning("diamond gate '" + game_object().name +
                           "': no advert controller on Ads_obj, so no interstitial");
  }
}

platform::Sequence DiamondGate::co_disablescript() {
  disable_script = true;
  co_await platform::wait_seconds(kLockSeconds);
  disable_script = false;
}

void DiamondGate::pay_a_diamond() {
  if (pay_for_way_on(Panel_diamond)) {
    Update_Ui_Text(txt_diamond.get(), std::to_string(state::diamonds()));
  }
}

void DiamondGate::Get_More_Diamond() {
  if (offervideopanel) offervideopanel->set_active(true);
}

void DiamondGate::close_offervideopanel() {
  if (offervideopanel) offervideopanel->set_active(false);
}

void DiamondGate::Watch_video() {
  platform::log::info("Watch video");
  if (auto* service = Ads_obj ? Ads_obj->get_component<AdvertController>() : nullptr) {
    service->Show_Video_Reward();
  } else {
    platform::log::warning("diamond gate '" + game_object().name +
                           "': no advert controller on Ads_obj, so no video");
  }
  set_refresher(true);
  start_sequence(adjust_time());
}

// Started while the gate holds the game frozen, so its wait only begins once another
// button has resumed play; it never resumes the game by itself.
platform::Sequence DiamondGate::adjust_time() {
  return refresh_while_video_pays(refresher_label, nullptr);
}

void DiamondGate::end_game() {
  end_game_from_panel();
}

void DiamondGate::set_refresher(bool on) {
  set_diamond_refresher(refresher_label, on, nullptr);
}

void DiamondGate::Update_Ui_Text(platform::GameObject* ui_obj, const std::string& txt) {
  if (auto* label = ui_obj ? ui_obj->get_component<platform::Label>() : nullptr) {
    label->text = txt;
  }
}

void DiamondGate::Update_UI(platform::GameObject* obj, const std::string& txt_to_set) {
  localization::set_text(obj, txt_to_set, localization::saved_code());
}

TARVOSH_COMPONENT(DiamondGate, "z_Adpoint") {
  r.field("Panel_diamond", &DiamondGate::Panel_diamond)
      .field("offervideopanel", &DiamondGate::offervideopanel)
      .field("btnpay", &DiamondGate::btnpay)
      .field("txt_diamond", &DiamondGate::txt_diamond)
      .field("Ads_obj", &DiamondGate::Ads_obj)
      .field("txthead_diamond_query", &DiamondGate::txthead_diamond_query)
      .field("txtbtn_pay", &DiamondGate::txtbtn_pay)
      .field("txtbtn_morediamond", &DiamondGate::txtbtn_morediamond)
      .field("txtbtn_endgame", &DiamondGate::txtbtn_endgame)
      .field("txtwatchvide", &DiamondGate::txtwatchvide)
      .field("txtwatch", &DiamondGate::txtwatch)
      .field("txtback", &DiamondGate::txtback)
      .field("txt_z_fixBug", &DiamondGate::refresher_label)
      .field("disable_script", &DiamondGate::disable_script)
      .handler("pay_a_diamond", &DiamondGate::pay_a_diamond)
      .handler("Get_More_Diamond", &DiamondGate::Get_More_Diamond)
      .handler("end_game", &DiamondGate::end_game)
      .handler("Watch_video", &DiamondGate::Watch_video)
      .handler("close_offervideopanel", &DiamondGate::close_offervideopanel);
}

}  // namespace ads
