// The loading scene's start-up, its two timed sequences and its handlers. Scene loads are
// requests the engine carries out at the end of the frame.
#include "menus/LoadingScene.h"

#include "localization/Localization.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"
#include "state/game_rules.h"
#include "state/saved_keys.h"

namespace state {
namespace {

using Movement = GameManager::TraScene_Movement;
using localization::TextKey;

// Waits before the delayed load: the menu after a game gets a little longer on screen so
// that "Game Over" can be read.
constexpr double kWaitBeforeMenu = 2.0;
constexpr double kWaitBeforeMap = 1.0;

// Map numbers and enum values are not the same: map 2 becomes SceneII, whose value is 3, so a
// plain cast would open the wrong map. Map 1 and every number outside 2 to 4 give SceneI.
LoadingScene::TraScene_Order order_of_map(std::int32_t map) {
  switch (map) {
    case 2:
      return LoadingScene::TraScene_Order::SceneII;
    case 3:
      return LoadingScene::TraScene_Order::SceneIII;
    case 4:
      return LoadingScene::TraScene_Order::SceneIV;
    default:
      return LoadingScene::TraScene_Order::SceneI;
  }
}

}  // namespace

// The returned views point at string literals and stay valid for the whole run. The return after
// the switch catches a value outside the enum, which can arise because Order is also a registered
// field.
std::string_view LoadingScene::scene_of(TraScene_Order order) {
  switch (order) {
    case TraScene_Order::MainMenu:
      return "MainMenu";
    case TraScene_Order::LoadingScene:
      return "";
    case TraScene_Order::SceneI:
      return "GameIIScene";
    case TraScene_Order::SceneII:
      return "GameIIScene2";
    case TraScene_Order::SceneIII:
      return "GameIIScene3";
    case TraScene_Order::SceneIV:
      return "GameIIScene4";
  }
  return "";
}

void LoadingScene::start() {
  auto& prefs = platform::prefs();
  audioSource = obj_theme ? obj_theme->get_component<platform::AudioSource>() : nullptr;
  // A saved 1 means switched off; a key that was never saved reads as 0 and leaves the audio as it
  // is. Sound pauses the audio as a whole, while music below mutes just the theme.
  if (prefs.get_int(keys::kSoundConfig, 0) == 1) platform::set_audio_paused(true);
  if (prefs.get_int(keys::kMusicConfig, 0) == 1) {
    if (audioSource) {
      audioSource->set_mute(true);
    } else {
      platform::log::warning("LoadingScene: the theme object has no audio source to mute");
    }
  }
  if (txtmission) {
    if (auto* label = txtmission->get_component<platform::Label>()) {
      label->text = std::to_string(GameManager::general_mission_number);
    }
  }
  GameManager::z_Adpoint_is_loaded = false;
  // The language has to be known before Translate_Scene and before the sequence starts, because
  // Update_UI and the table lookups all read this member.
  Language_Code = localization::saved_code();
  state::settle_saved_diamonds();
  Translate_Scene();
  start_sequence(MoveTrans());
}

void LoadingScene::Translate_Scene() {
  const auto& table = localization::Select_Text_Table(Language_Code);
  Update_UI(txtpleasewait.get(), localization::entry(table, TextKey::PleaseWait));
  Update_UI(txtwaitseconds.get(), localization::entry(table, TextKey::waitforseconds));
}

void LoadingScene::Why_Scene() {
  const auto& table = localization::Select_Text_Table(Language_Code);
  Update_UI(txtwhy.get(), localization::entry(table, TextKey::txtwhyloadingscene));
}

// The explanation is filled in on each opening rather than at scene start, and before the panel
// becomes visible.
void LoadingScene::openWhyPanel() {
  Why_Scene();
  if (panelwhy) panelwhy->set_active(true);
}

// Also makes the text object visible, which the please-wait texts do not need; MoveTrans calls it
// just for a game that was lost, not for one the player left.
void LoadingScene::Get_gameover() {
  if (txtgameover) txtgameover->set_active(true);
  const auto& table = localization::Select_Text_Table(Language_Code);
  Update_UI(txtgameover.get(), localization::entry(table, TextKey::GameOver));
}

void LoadingScene::Update_UI(platform::GameObject* obj, std::string_view txt_to_set) {
  localization::set_text(obj, txt_to_set, Language_Code);
}

// This handler and the four after it request their scene at once, without the wait in ChooseScene
// and without touching Order. The scene names are repeated from scene_of, so a renamed scene must
// be changed in both places.
void LoadingScene::openscene1() {
  platform::engine().load_scene("GameIIScene");
}
void LoadingScene::openscene2() {
  platform::engine().load_scene("GameIIScene2");
}
void LoadingScene::openscene3() {
  platform::engine().load_scene("GameIIScene3");
}
void LoadingScene::openscene4() {
  platform::engine().load_scene("GameIIScene4");
}
void LoadingScene::openmenu() {
  platform::engine().load_scene("MainMenu");
}

// Turns the kind of transition into an Order and leaves the loading to ChooseScene. Moving from
// one level to another enters below the reset, so what the player has carries over; a game started
// from the menu runs the reset first and then picks its map the same way.
platform::Sequence LoadingScene::MoveTrans() {
  switch (GameManager::SceneMovement) {
    case Movement::From_MainMenu_to_Levels:
      // A new game: whatever a previous game left behind is reset.
      state::start_new_game();
      [[fallthrough]];
    case Movement::From_Levels_to_Another_Level:
      // Order must be set before ChooseScene starts, since that sequence reads its target and its
      // waiting time from it.
      Order = order_of_map(GameManager::GetScene_from_mission(GameManager::general_mission_number));
      start_sequence(ChooseScene());
      break;
    case Movement::From_Levels_to_MainMenu_GameOver:
      Get_gameover();
      [[fallthrough]];
    case Movement::From_Levels_to_MainMenu_EndedByUser:
      Order = TraScene_Order::MainMenu;
      start_sequence(ChooseScene());
      break;
  }
  // The co_await is what makes this function a coroutine, as its Sequence return type requires;
  // nothing is left to do after that frame.
  co_await platform::next_frame();
}

platform::Sequence LoadingScene::ChooseScene() {
  // The loading scene is not a target of its own: scene_of has an empty name for it, so the
  // sequence ends before any load is requested.
  if (Order == TraScene_Order::LoadingScene) co_return;
  // The name is copied before the wait, so a change to Order during the wait no longer alters
  // which scene opens.
  const std::string scene(scene_of(Order));
  co_await platform::wait_seconds(Order == TraScene_Order::MainMenu ? kWaitBeforeMenu
                                                                    : kWaitBeforeMap);
  platform::engine().load_scene(scene);
}

// audioSource is left out because start takes it from obj_theme. Language_Code is registered, but
// start replaces whatever value the scene gave it.
TARVOSH_COMPONENT(LoadingScene, "LoadingScene") {
  r.field("txtmission", &LoadingScene::txtmission)
      .field("txtpleasewait", &LoadingScene::txtpleasewait)
      .field("panelwhy", &LoadingScene::panelwhy)
      .field("txtwhy", &LoadingScene::txtwhy)
      .field("txtgameover", &LoadingScene::txtgameover)
      .field("txtwaitseconds", &LoadingScene::txtwaitseconds)
      .field("Language_Code", &LoadingScene::Language_Code)
      .field("obj_theme", &LoadingScene::obj_theme)
      .field("Order", &LoadingScene::Order)
      .handler("openWhyPanel", &LoadingScene::openWhyPanel)
      .handler("openscene1", &LoadingScene::openscene1)
      .handler("openscene2", &LoadingScene::openscene2)
      .handler("openscene3", &LoadingScene::openscene3)
      .handler("openscene4", &LoadingScene::openscene4)
      .handler("openmenu", &LoadingScene::openmenu);
}

}  // namespace state
