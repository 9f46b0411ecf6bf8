// The continue panel of the carpet maps: a crash freezes the game and offers to pay a
// diamond and fly on from near the obstacle, spend a life and fly the mission again, watch
// a video for a diamond, or end the game. Leans on the carpet (CarpetBehaviour), its level
// manager (CarpetLevelManager), the advert controller (AdvertController), the diamond refresher
// (DiamondRefresher), the game-state record and the shared text routine.
#pragma once

#include <string_view>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace carpet {

class ContinuePanel : public platform::Component {
 public:
  // Fields in the game's order; all of them come from the scene.
  platform::ObjectRef Panel_diamond;
  platform::ObjectRef offervideopanel;
  platform::ObjectRef btnpay;
  platform::ObjectRef btn_consume_life;
  platform::ObjectRef txt_diamond;
  platform::ObjectRef txt_life;
  platform::ObjectRef Ads_obj;
  platform::ObjectRef Scenemanager_obj;
  platform::ObjectRef Player_obj;
  platform::ObjectRef loading_panel;
  platform::ObjectRef txthead_diamond_query;
  platform::ObjectRef txtwasted;
  platform::ObjectRef txtbtn_pay;
  platform::ObjectRef txtbtn_loselife;
  platform::ObjectRef txtbtn_morediamond;
  platform::ObjectRef txtbtn_endgame;
  platform::ObjectRef txtwatchvide;
  platform::ObjectRef txtwatch;
  platform::ObjectRef txtback;
  platform::ObjectRef refresher_label;

  void start() override;

  // Button handlers.
  void A_pay_a_diamond();
  void B_consume_life_action();
  void C_Get_More_Diamond();
  void D_end_game();
  void a_Watch_video();
  void b_close_offervideopanel();

  void Load_Txts();
  // Called by the carpet when it touches an obstacle.
  void Show_After_Death_Panel();
  void Update_Ui_Text(platform::GameObject* ui_obj, std::string_view txt);
  void Update_UI(platform::GameObject* obj, std::string_view txt_to_set);
  // Waits on the game clock, so from the frozen panel it runs out only after play has
  // resumed; it never resumes the game by itself.
  platform::Sequence adjust_time();

 private:
  void set_refresher(bool on);
};

}  // namespace carpet
