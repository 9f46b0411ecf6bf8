// The controller of the loading scene, through which every change of level passes: it
// refreshes the diamond count, shows the please-wait texts and the mission number, resets
// lives, health and points for a new game, and after a short wait opens the map of the
// mission or the main menu. Leans on GameManager (transition kind, mission, counters), the
// text routine of localization/ and the audio switches of platform/audio_control.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace state {

class LoadingScene : public platform::Component {
 public:
  enum class TraScene_Order : std::int32_t {
    MainMenu = 0,
    LoadingScene = 1,
    SceneI = 2,
    SceneII = 3,
    SceneIII = 4,
    SceneIV = 5,
  };

  platform::ObjectRef txtmission;
  platform::ObjectRef txtpleasewait;
  platform::ObjectRef panelwhy;
  platform::ObjectRef txtwhy;
  platform::ObjectRef txtgameover;
  platform::ObjectRef txtwaitseconds;
  std::string Language_Code;
  // The theme music, taken from obj_theme when the scene starts.
  platform::CompRef<platform::AudioSource> audioSource;
  platform::ObjectRef obj_theme;
  TraScene_Order Order = TraScene_Order::MainMenu;

  void start() override;

  void Translate_Scene();
  void Why_Scene();
  void openWhyPanel();
  void Get_gameover();
  void Update_UI(platform::GameObject* obj, std::string_view txt_to_set);

  void openscene1();
  void openscene2();
  void openscene3();
  void openscene4();
  void openmenu();

  platform::Sequence MoveTrans();
  platform::Sequence ChooseScene();

  // The scene that the delayed load opens for an order; empty for LoadingScene.
  static std::string_view scene_of(TraScene_Order order);
};

}  // namespace state
