// A diamond gate: a trigger volume inside a level. When the hero walks into it the game
// freezes and the gate panel asks for one diamond; paying lets play go on, a player without
// diamonds can watch a video for one or end the game. The gate shows an interstitial when
// it opens, and stays shut for 15 s of play after that. Leans on the advert controller
// (AdvertController), the diamond refresher (DiamondRefresher), the game-state record and the text
// tables.
#pragma once

#include <string>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {
class Collider;
}

namespace ads {

class DiamondGate : public platform::Component {
 public:
  // Fields in the game's order; all scene objects but the lock.
  platform::ObjectRef Panel_diamond;
  platform::ObjectRef offervideopanel;
  platform::ObjectRef btnpay;
  platform::ObjectRef txt_diamond;
  platform::ObjectRef Ads_obj;
  platform::ObjectRef txthead_diamond_query;
  platform::ObjectRef txtbtn_pay;
  platform::ObjectRef txtbtn_morediamond;
  platform::ObjectRef txtbtn_endgame;
  platform::ObjectRef txtwatchvide;
  platform::ObjectRef txtwatch;
  platform::ObjectRef txtback;
  platform::ObjectRef refresher_label;
  // The gate's lock: true from the moment it opens until 15 s of play have passed.
  bool disable_script = false;

  // How long the gate stays shut after it opened, and how long the refresher runs after a
  // watch press; seconds of play (the game clock).
  static constexpr double kLockSeconds = 15.0;

  void start() override;
  void on_trigger_enter(platform::Collider& other) override;

  void Load_Txts();
  void pay_a_diamond();
  void Get_More_Diamond();
  void end_game();
  void Watch_video();
  void close_offervideopanel();

  void Update_Ui_Text(platform::GameObject* ui_obj, const std::string& txt);
  void Update_UI(platform::GameObject* obj, const std::string& txt_to_set);

  platform::Sequence co_disablescript();
  platform::Sequence adjust_time();

 private:
  void set_refresher(bool on);
};

}  // namespace ads
